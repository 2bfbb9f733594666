#include "TriangleBoxOverlap.h"

#include <algorithm>
#include <cmath>

namespace DistributionLibrary {

namespace {

Float3 Sub(const Float3& a, const Float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 Cross(const Float3& a, const Float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The projections p and q of two triangle corners (the third projects onto one
// of them) against the box's projected radius.
bool Separated(float p, float q, float radius) {
    return std::min(p, q) > radius || std::max(p, q) < -radius;
}

// Cross products of the x, y and z box axes with an edge e, each tested with
// two corners a and b that span the projection (the edge's own two corners
// project alike, so either may stand for both).
bool SeparatedOnX(const Float3& e, const Float3& a, const Float3& b, const Float3& h) {
    // x × e = (0, -e.z, e.y)
    const float fy = std::fabs(e.y), fz = std::fabs(e.z);
    return Separated(e.z * a.y - e.y * a.z, e.z * b.y - e.y * b.z, fz * h.y + fy * h.z);
}

bool SeparatedOnY(const Float3& e, const Float3& a, const Float3& b, const Float3& h) {
    // y × e = (e.z, 0, -e.x)
    const float fx = std::fabs(e.x), fz = std::fabs(e.z);
    return Separated(-e.z * a.x + e.x * a.z, -e.z * b.x + e.x * b.z, fz * h.x + fx * h.z);
}

bool SeparatedOnZ(const Float3& e, const Float3& a, const Float3& b, const Float3& h) {
    // z × e = (-e.y, e.x, 0)
    const float fx = std::fabs(e.x), fy = std::fabs(e.y);
    return Separated(e.y * a.x - e.x * a.y, e.y * b.x - e.x * b.y, fy * h.x + fx * h.y);
}

bool PlaneOverlapsBox(const Float3& normal, const Float3& vertex, const Float3& h) {
    const float n[3] = {normal.x, normal.y, normal.z};
    const float v[3] = {vertex.x, vertex.y, vertex.z};
    const float m[3] = {h.x, h.y, h.z};
    float vmin[3], vmax[3];
    for (int q = 0; q < 3; ++q) {
        if (n[q] > 0.0f) {
            vmin[q] = -m[q] - v[q];
            vmax[q] = m[q] - v[q];
        } else {
            vmin[q] = m[q] - v[q];
            vmax[q] = -m[q] - v[q];
        }
    }
    if (n[0] * vmin[0] + n[1] * vmin[1] + n[2] * vmin[2] > 0.0f) return false;
    return n[0] * vmax[0] + n[1] * vmax[1] + n[2] * vmax[2] >= 0.0f;
}

}  // namespace

bool TriangleBoxOverlap(const Float3& boxCentre, const Float3& h, const Float3 (&triangle)[3]) {
    // Work in the box's frame.
    const Float3 v0 = Sub(triangle[0], boxCentre);
    const Float3 v1 = Sub(triangle[1], boxCentre);
    const Float3 v2 = Sub(triangle[2], boxCentre);
    const Float3 e0 = Sub(v1, v0), e1 = Sub(v2, v1), e2 = Sub(v0, v2);

    // Which corner stands for an edge's two differs by axis, as in the
    // published form of this test: in single precision the choice decides
    // triangles that touch the box, and areas must be given the same nodes.
    if (SeparatedOnX(e0, v0, v2, h) || SeparatedOnY(e0, v0, v2, h) || SeparatedOnZ(e0, v1, v2, h))
        return false;
    if (SeparatedOnX(e1, v0, v2, h) || SeparatedOnY(e1, v0, v2, h) || SeparatedOnZ(e1, v0, v1, h))
        return false;
    if (SeparatedOnX(e2, v0, v1, h) || SeparatedOnY(e2, v0, v1, h) || SeparatedOnZ(e2, v1, v2, h))
        return false;

    auto outside = [](float a, float b, float c, float half) {
        return std::min({a, b, c}) > half || std::max({a, b, c}) < -half;
    };
    if (outside(v0.x, v1.x, v2.x, h.x)) return false;
    if (outside(v0.y, v1.y, v2.y, h.y)) return false;
    if (outside(v0.z, v1.z, v2.z, h.z)) return false;

    return PlaneOverlapsBox(Cross(e0, e1), v0, h);
}

}  // namespace DistributionLibrary
