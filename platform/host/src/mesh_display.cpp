// The mesh's viewport display and its hit test through a graphics window.
#include <algorithm>
#include <array>
#include <memory>

#include "host/graphics_window.h"
#include "host/mesh.h"

using namespace MaxSDK::Graphics;

// In the NoInterface failure mode the display interface is reported missing; every other ID or
// mode goes to the base.
BaseInterface* Mesh::GetInterface(Interface_ID id) {
    if (id == IMESH_DISPLAY2_INTERFACE_ID() && displayFailure_ == DisplayFailure::NoInterface)
        return nullptr;
    return IMeshDisplay2::GetInterface(id);
}

// Only counts calls, and always succeeds.
bool Mesh::PrepareDisplay(const GenerateMeshRenderItemsContext&) {
    ++displayPreparations_;
    return true;
}

bool Mesh::GetRenderItems(const GenerateMeshRenderItemsContext& context, UpdateNodeContext&,
                          IRenderItemContainer& target) {
    // The ItemsFail mode reports failure, and a mesh without faces succeeds with no items.
    // Otherwise one item is added for each view the context asks for, surface and edges
    // separately, each recording this mesh and its face count.
    if (displayFailure_ == DisplayFailure::ItemsFail) return false;
    if (faces_.empty()) return true;
    auto make = [&](RenderItemRecord::Kind kind, RenderItemVisibilityGroup group) {
        auto record = std::make_shared<RenderItemRecord>();
        record->kind = kind;
        record->visibilityGroup = group;
        record->source = this;
        record->faceCount = getNumFaces();
        target.AddRenderItem(RenderItemHandle(std::move(record)));
    };
    if (context.WantsSurface()) make(RenderItemRecord::MeshSurface, RenderItemVisible_Shaded);
    if (context.WantsEdges()) make(RenderItemRecord::MeshEdges, RenderItemVisible_Wireframe);
    return true;
}

namespace {

struct ScreenPoint {
    double x, y;
};

// Twice the signed area of o, a, b. Its sign tells which side of line o-a point b lies on, and it
// is zero when the three are collinear.
double Cross(const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Either winding: the hit test culls no back faces.
bool InsideTriangle(const ScreenPoint& p, const std::array<ScreenPoint, 3>& t) {
    // A point on an edge counts as inside, because zero passes both sign tests.
    const double a = Cross(t[0], t[1], p), b = Cross(t[1], t[2], p), c = Cross(t[2], t[0], p);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

double SegmentDistanceSquared(const ScreenPoint& p, const ScreenPoint& a, const ScreenPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Projects p onto the segment and clamps the result to the segment's ends; a zero-length
    // segment measures to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

bool SegmentsCross(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                   const ScreenPoint& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // Each segment's ends must lie on opposite sides of the other's line. An end lying exactly on
    // the line counts with the negative side.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool InRect(const ScreenPoint& p, const HitRegion& r) {
    // Edges count as inside; this assumes left <= right and top <= bottom.
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// For a point region, there is a hit when the pick point is inside the triangle or within epsilon
// of an edge, compared squared so no square root is needed. For a rectangle, there is a hit when
// any face corner is inside it, any rectangle corner is inside the face, or any pair of edges
// crosses.
bool FaceMeetsRegion(const std::array<ScreenPoint, 3>& t, const HitRegion& r) {
    if (r.type == POINT_RGN) {
        const ScreenPoint p{static_cast<double>(r.pt.x), static_cast<double>(r.pt.y)};
        if (InsideTriangle(p, t)) return true;
        const double eps2 = static_cast<double>(r.epsilon) * r.epsilon;
        for (int e = 0; e < 3; ++e)
            if (SegmentDistanceSquared(p, t[e], t[(e + 1) % 3]) <= eps2) return true;
        return false;
    }
    // Crossing rectangle.
    for (const ScreenPoint& p : t)
        if (InRect(p, r)) return true;
    const std::array<ScreenPoint, 4> corners = {ScreenPoint{double(r.left), double(r.top)},
                                                ScreenPoint{double(r.right), double(r.top)},
                                                ScreenPoint{double(r.right), double(r.bottom)},
                                                ScreenPoint{double(r.left), double(r.bottom)}};
    for (const ScreenPoint& c : corners)
        if (InsideTriangle(c, t)) return true;
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 4; ++k)
            if (SegmentsCross(t[e], t[(e + 1) % 3], corners[k], corners[(k + 1) % 4])) return true;
    return false;
}

}  // namespace

// Only point and rectangle regions are handled. Window selection, a rectangle that is not
// crossing, needs every face visible and wholly inside, so one failing face returns FALSE at once.
// The other modes stop at the first face that meets the region.
BOOL Mesh::select(GraphicsWindow* gw, Material*, HitRegion* hr, int, int) {
    if (!gw || !hr || (hr->type != POINT_RGN && hr->type != RECT_RGN) || faces_.empty())
        return FALSE;
    const bool window = hr->type == RECT_RGN && !hr->crossing;
    bool hit = false;
    for (const Face& face : faces_) {
        std::array<ScreenPoint, 3> t;
        bool visible = true;
        for (int k = 0; k < 3; ++k) {
            if (face.v[k] >= vertices_.size()) {
                visible = false;
                break;
            }
            Point3 s;
            // A nonzero result from transPoint marks the face not visible, but the corner is still
            // stored.
            if (gw->transPoint(&vertices_[face.v[k]], &s) != 0) visible = false;
            t[static_cast<size_t>(k)] = {s.x, s.y};
        }
        if (window) {
            // Wholly inside: every face, every corner.
            if (!visible) return FALSE;
            for (const ScreenPoint& p : t)
                if (!InRect(p, *hr)) return FALSE;
            hit = true;
            continue;
        }
        if (visible && FaceMeetsRegion(t, *hr)) {
            hit = true;
            break;
        }
    }
    // The hit code is set only when something was hit.
    if (hit) gw->setHitCode();
    return hit ? TRUE : FALSE;
}
