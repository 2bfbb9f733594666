// A viewport's graphics window: the legacy drawing surface. It maps points from
// the space of its transform to the screen through its view's camera, draws
// polylines (recorded, so that tests see what was drawn) and holds the hit
// region that hit testing checks against.
#pragma once

#include <vector>

#include "host/ipoint.h"
#include "host/matrix3.h"
#include "host/types.h"

class ViewExp;

// Region kinds of a hit test.
constexpr int POINT_RGN = 0x0001;
constexpr int RECT_RGN = 0x0002;
// Hit-test flag: stop at the first hit.
constexpr int HIT_ABORTONHIT = 8;

// Where the pick looks: a point with a pick distance, or a rectangle that
// catches what it crosses (crossing) or only what lies wholly inside it.
class HitRegion {
public:
    int type = POINT_RGN;
    int crossing = TRUE;
    int epsilon = 0;
    IPoint2 pt;
    // The rectangle, ordered: left <= right, top <= bottom.
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A point region takes p[0] with the pick distance epsi; a rectangle takes its
// corners p[0] and p[1] in any order. Other types make a region that hits
// nothing.
void MakeHitRegion(HitRegion& hr, int type, int crossing, int epsi, IPoint2* p);

enum ColorType { LINE_COLOR, FILL_COLOR, TEXT_COLOR, CLEAR_COLOR };

class GraphicsWindow {
public:
    // One drawn polyline: points in world space for polyline, in device space
    // (z the depth) for hPolyline.
    struct DrawnPolyline {
        std::vector<Point3> points;
        Point3 colour;
        bool closed = false;
        bool device = false;
    };

    explicit GraphicsWindow(ViewExp& view) : view_(view) {}

    // Object to world; identity until set.
    void setTransform(const Matrix3& tm) { transform_ = tm; }
    Matrix3 getTransform() const { return transform_; }
    void setColor(ColorType t, float r, float g, float b);
    Point3 getColor(ColorType t) const { return colours_[t]; }

    // Draws ct points of the transform's space, joined in order (and back to
    // the first when closed). Per-vertex colours and edge flags are ignored.
    void polyline(int ct, Point3* xyz, Point3* rgb, int closed, int* es);
    // The same with points already in device coordinates.
    void hPolyline(int ct, IPoint3* xyz, Point3* rgb, int closed, int* es);

    // A point of the transform's space to the screen: x, y in pixels from the
    // top left (fractional), z the distance in front of the camera plane.
    // Returns 0 when the point lies in front of a perspective eye, else 1.
    DWORD transPoint(const Point3* in, Point3* out) const;
    // The same, rounded to whole device pixels.
    DWORD wTransPoint(const Point3* in, IPoint3* out) const;

    void setHitRegion(HitRegion* rgn) { hitRegion_ = rgn ? *rgn : HitRegion(); }
    const HitRegion& getHitRegion() const { return hitRegion_; }
    void clearHitCode() { hit_ = false; }
    void setHitCode() { hit_ = true; }
    int checkHitCode() const { return hit_ ? TRUE : FALSE; }

    const std::vector<DrawnPolyline>& DrawnPolylines() const { return drawn_; }
    void ClearDrawn() { drawn_.clear(); }

private:
    ViewExp& view_;
    Matrix3 transform_;
    Point3 colours_[4];
    HitRegion hitRegion_;
    bool hit_ = false;
    std::vector<DrawnPolyline> drawn_;
};
