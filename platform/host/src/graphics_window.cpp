/*
 * Records drawing instead of rasterising it. Polylines are stored in drawn_ with the current line
 * colour: world-space ones are mapped through transform_, and device ones are kept as given. Point
 * projection goes through the viewport's WorldToScreen. MakeHitRegion fills the point and
 * rectangle regions used for picking.
 */
#include "host/graphics_window.h"

#include <algorithm>
#include <cmath>

#include "host/view_exp.h"

void MakeHitRegion(HitRegion& hr, int type, int crossing, int epsi, IPoint2* p) {
    // Resets every field first, so members the region type does not use stay at their defaults.
    hr = HitRegion();
    hr.type = type;
    hr.crossing = crossing;
    hr.epsilon = epsi;
    // Null points, or a type other than point or rectangle, give a region of type 0.
    if (!p) {
        hr.type = 0;
        return;
    }
    if (type == POINT_RGN) {
        hr.pt = p[0];
    } else if (type == RECT_RGN) {
        // Corners are normalised; for example, (10,5) and (2,8) give left 2, right 10, top 5 and
        // bottom 8.
        hr.left = std::min(p[0].x, p[1].x);
        hr.right = std::max(p[0].x, p[1].x);
        hr.top = std::min(p[0].y, p[1].y);
        hr.bottom = std::max(p[0].y, p[1].y);
    } else {
        hr.type = 0;
    }
}

void GraphicsWindow::setColor(ColorType t, float r, float g, float b) {
    // Colour types outside LINE_COLOR..CLEAR_COLOR are ignored, so colours_ is only indexed within
    // that range.
    if (t < LINE_COLOR || t > CLEAR_COLOR) return;
    colours_[t] = Point3(r, g, b);
}

void GraphicsWindow::polyline(int ct, Point3* xyz, Point3*, int closed, int*) {
    if (ct <= 0 || !xyz) return;
    DrawnPolyline line;
    line.colour = colours_[LINE_COLOR];
    line.closed = closed != 0;
    // Points are transformed when drawn, so later changes to transform_ leave recorded lines as
    // they were.
    for (int i = 0; i < ct; ++i) line.points.push_back(xyz[i] * transform_);
    drawn_.push_back(std::move(line));
}

void GraphicsWindow::hPolyline(int ct, IPoint3* xyz, Point3*, int closed, int*) {
    if (ct <= 0 || !xyz) return;
    DrawnPolyline line;
    line.colour = colours_[LINE_COLOR];
    line.closed = closed != 0;
    // Marks the line as device coordinates, to which no transform was applied.
    line.device = true;
    for (int i = 0; i < ct; ++i)
        line.points.emplace_back(static_cast<float>(xyz[i].x), static_cast<float>(xyz[i].y),
                                 static_cast<float>(xyz[i].z));
    drawn_.push_back(std::move(line));
}

DWORD GraphicsWindow::transPoint(const Point3* in, Point3* out) const {
    double sx = 0.0, sy = 0.0, depth = 0.0;
    const bool visible = view_.WorldToScreen(*in * transform_, sx, sy, depth);
    *out = Point3(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(depth));
    // Returns 0 when WorldToScreen reports the point visible and 1 otherwise; out is filled either
    // way.
    return visible ? 0 : 1;
}

DWORD GraphicsWindow::wTransPoint(const Point3* in, IPoint3* out) const {
    Point3 p;
    const DWORD clip = transPoint(in, &p);
    // Far outside the screen the pixel is meaningless; keep the conversion defined.
    auto pixel = [](float v) {
        if (!std::isfinite(v)) return 0;
        // Clamping to ±1e9 keeps lround within int range; NaN and infinities become 0.
        return static_cast<int>(std::lround(std::clamp(v, -1.0e9f, 1.0e9f)));
    };
    *out = IPoint3(pixel(p.x), pixel(p.y), pixel(p.z));
    return clip;
}
