// Why passing a box over is safe. The face test (Moller-Trumbore in double)
// rounds; its accepted hit o + t*d can lie off the face. To first order the
// distance is below
//   (64 * aspect / cosine + 16) * eps * (far + edge + reach)
// where eps = 2^-53, aspect = edge^2 / (2 * area), cosine = |unit ray . unit
// normal|, far = the largest distance from the origin to the box, edge = the
// longer of the two edges from corner 0 and reach = the ray origin's and the
// mesh's largest coordinate magnitudes (the constant is more than twice
// what the rounding of each cross and dot product gives; the 16 also covers
// the slab test's own rounding). Every box is widened by twice the margin: while that
// bound stays below the margin, every accepted hit lies at least a margin
// deep inside the box, so the slab test of a box that the segment from 0 to
// the best hit misses proves that none of its faces could be accepted
// nearer. Where the bound is larger (a ray almost in a face's plane, an
// origin absurdly far away) the box is visited whatever the slab test says.
#include "object/TargetRayIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Cobblane {

namespace {

constexpr uint32_t kLeafFaces = 8;
// Faces thinner than this (edge squared to twice the area) would keep every
// box above them from being passed over; they are tested for every ray.
constexpr double kSliverAspect = 1e6;
constexpr double kEpsilon = 0x1p-53;
// What normalising, the float normal boxes and the interval sum may lose.
constexpr double kNormalSlack = 1e-9;
// Each level halves the faces: 2^32 faces give at most 30 levels, and the
// walk holds at most one pending box per level and one more.
constexpr int kStackDepth = 64;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The engine's products take their operands in the order Mesh::IntersectRay
// does, so the rounding is the same.
using DistributionLibrary::cross;
using DistributionLibrary::dot;
using Wide = DistributionLibrary::Point3D;

Wide Widen(const Point3& p) { return {p.x, p.y, p.z}; }
double At(const Wide& w, int axis) { return axis == 0 ? w.x : axis == 1 ? w.y : w.z; }
bool Finite(const Wide& w) { return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z); }

float Down(double x) {
    const float f = static_cast<float>(x);
    return f > x ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float Up(double x) {
    const float f = static_cast<float>(x);
    return f < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// A face as the face test sees it, with what bounds that test's rounding.
struct FaceShape {
    bool usable = false;  // corners in the mesh and finite
    Wide corner[3];
    Wide normal{0, 0, 0};  // unit; zero for a face without area
    double edge = 0.0;
    double aspect = kInfinity;
};

FaceShape ShapeOf(const Mesh& mesh, uint32_t face) {
    FaceShape shape;
    const Face& f = mesh.getFace(static_cast<int>(face));
    const auto count = static_cast<uint32_t>(mesh.getNumVerts());
    for (int c = 0; c < 3; ++c) {
        if (f.v[c] >= count) return shape;
        shape.corner[c] = Widen(mesh.getVert(static_cast<int>(f.v[c])));
        if (!Finite(shape.corner[c])) return shape;
    }
    shape.usable = true;
    const Wide e1 = shape.corner[1] - shape.corner[0];
    const Wide e2 = shape.corner[2] - shape.corner[0];
    const Wide n = cross(e1, e2);
    const double twiceArea = std::sqrt(dot(n, n));
    const double edgeSquared = std::max(dot(e1, e1), dot(e2, e2));
    shape.edge = std::sqrt(edgeSquared);
    if (twiceArea > 0.0) {
        shape.normal = {n.x / twiceArea, n.y / twiceArea, n.z / twiceArea};
        shape.aspect = edgeSquared / twiceArea;
    }
    return shape;
}

// Spreads the low 10 bits of v to every third bit.
uint64_t Spread(uint64_t v) {
    v = (v * 0x00010001u) & 0xFF0000FFu;
    v = (v * 0x00000101u) & 0x0F00F00Fu;
    v = (v * 0x00000011u) & 0xC30C30C3u;
    v = (v * 0x00000005u) & 0x49249249u;
    return v;
}

// How many nodes halving count faces down to leaves makes.
uint32_t NodeCount(uint32_t count) {
    if (count == 0) return 0;
    if (count <= kLeafFaces) return 1;
    return 1 + NodeCount(count / 2) + NodeCount(count - count / 2);
}

// The point's place on a Morton curve through the box, 10 bits an axis.
uint64_t MortonCode(const Wide& p, const Wide& lo, const Wide& hi) {
    auto cell = [](double v, double low, double high) -> uint64_t {
        const double extent = high - low;
        if (!(extent > 0.0)) return 0;
        return static_cast<uint64_t>(std::clamp((v - low) / extent * 1023.0, 0.0, 1023.0));
    };
    return Spread(cell(p.x, lo.x, hi.x)) | Spread(cell(p.y, lo.y, hi.y)) << 1 |
           Spread(cell(p.z, lo.z, hi.z)) << 2;
}

}  // namespace

TargetRayIndex::TargetRayIndex(const Mesh& mesh) : mesh_(&mesh) {
    const auto faceCount = static_cast<uint32_t>(std::max(mesh.getNumFaces(), 0));
    // Faces that the face test can never accept (a corner outside the mesh
    // or not finite) are left out.
    faces_.reserve(faceCount);
    Wide lo{kInfinity, kInfinity, kInfinity}, hi{-kInfinity, -kInfinity, -kInfinity};
    for (uint32_t face = 0; face < faceCount; ++face) {
        const FaceShape shape = ShapeOf(mesh, face);
        if (!shape.usable) continue;
        if (!(shape.aspect <= kSliverAspect)) {
            slivers_.push_back(face);
            continue;
        }
        faces_.push_back(face);
        for (const Wide& corner : shape.corner) {
            lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y), std::min(lo.z, corner.z)};
            hi = {std::max(hi.x, corner.x), std::max(hi.y, corner.y), std::max(hi.z, corner.z)};
        }
    }
    faces_.shrink_to_fit();
    slivers_.shrink_to_fit();
    if (faces_.empty()) return;
    magnitude_ = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                           std::fabs(hi.y), std::fabs(hi.z)});
    margin_ = std::ldexp(magnitude_, -20);
    // Faces in the order of their first corners along a Morton curve:
    // halving a run of them halves a region of space, without sorting at
    // every level.
    std::vector<uint64_t> keyed(faces_.size());
    for (size_t i = 0; i < faces_.size(); ++i) {
        const Face& face = mesh.getFace(static_cast<int>(faces_[i]));
        const Point3& corner = mesh.getVert(static_cast<int>(face.v[0]));
        keyed[i] = MortonCode(Widen(corner), lo, hi) << 32 | faces_[i];
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < faces_.size(); ++i) faces_[i] = static_cast<uint32_t>(keyed[i]);
    nodes_.reserve(NodeCount(static_cast<uint32_t>(faces_.size())));
    Build(0, static_cast<uint32_t>(faces_.size()));
}

uint32_t TargetRayIndex::Build(uint32_t begin, uint32_t end) {
    const auto node = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({});
    if (end - begin <= kLeafFaces) {
        nodes_[node].first = begin;
        nodes_[node].count = end - begin;
        MakeLeaf(node);
        return node;
    }
    const uint32_t middle = begin + (end - begin) / 2;
    Build(begin, middle);
    const uint32_t second = Build(middle, end);
    nodes_[node].first = second;
    nodes_[node].count = 0;
    Merge(node, node + 1, second);
    return node;
}

void TargetRayIndex::MakeLeaf(uint32_t node) {
    Node& n = nodes_[node];
    Node& k = n;
    double lo[3] = {kInfinity, kInfinity, kInfinity};
    double hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    double normalLo[3] = {kInfinity, kInfinity, kInfinity};
    double normalHi[3] = {-kInfinity, -kInfinity, -kInfinity};
    double edge = 0.0, aspect = 0.0;
    Wide reference{0, 0, 0};
    for (uint32_t i = n.first; i < n.first + n.count; ++i) {
        const FaceShape shape = ShapeOf(*mesh_, faces_[i]);
        if (i == n.first) reference = shape.normal;
        // The test does not care which way a face points.
        const double side = dot(shape.normal, reference) < 0.0 ? -1.0 : 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            for (const Wide& corner : shape.corner) {
                lo[axis] = std::min(lo[axis], At(corner, axis));
                hi[axis] = std::max(hi[axis], At(corner, axis));
            }
            normalLo[axis] = std::min(normalLo[axis], side * At(shape.normal, axis));
            normalHi[axis] = std::max(normalHi[axis], side * At(shape.normal, axis));
        }
        edge = std::max(edge, shape.edge);
        aspect = std::max(aspect, shape.aspect);
    }
    for (int axis = 0; axis < 3; ++axis) {
        n.lo[axis] = Down(lo[axis] - 2.0 * margin_);
        n.hi[axis] = Up(hi[axis] + 2.0 * margin_);
        k.normalLo[axis] = Down(normalLo[axis]);
        k.normalHi[axis] = Up(normalHi[axis]);
    }
    k.edge = Up(edge);
    k.aspect = Up(aspect);
}

void TargetRayIndex::Merge(uint32_t node, uint32_t a, uint32_t b) {
    const Node& na = nodes_[a];
    const Node& nb = nodes_[b];
    const Node& ka = na;
    const Node& kb = nb;
    Node& n = nodes_[node];
    Node& k = n;
    // b's normals may join a's as they are or turned around; the tighter box wins.
    float same = 0.0f, turned = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        same += std::max(ka.normalHi[axis], kb.normalHi[axis]) -
                std::min(ka.normalLo[axis], kb.normalLo[axis]);
        turned += std::max(ka.normalHi[axis], -kb.normalLo[axis]) -
                  std::min(ka.normalLo[axis], -kb.normalHi[axis]);
    }
    const bool turn = turned < same;
    for (int axis = 0; axis < 3; ++axis) {
        n.lo[axis] = std::min(na.lo[axis], nb.lo[axis]);
        n.hi[axis] = std::max(na.hi[axis], nb.hi[axis]);
        const float bLo = turn ? -kb.normalHi[axis] : kb.normalLo[axis];
        const float bHi = turn ? -kb.normalLo[axis] : kb.normalHi[axis];
        k.normalLo[axis] = std::min(ka.normalLo[axis], bLo);
        k.normalHi[axis] = std::max(ka.normalHi[axis], bHi);
    }
    k.edge = std::max(ka.edge, kb.edge);
    k.aspect = std::max(ka.aspect, kb.aspect);
}

bool TargetRayIndex::Passable(uint32_t node, const Wide& o, const Wide& unit,
                              double reach) const {
    const Node& n = nodes_[node];
    const Node& k = n;
    double far = 0.0, low = 0.0, high = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double origin = At(o, axis);
        const double side = std::max(std::fabs(origin - n.lo[axis]), std::fabs(n.hi[axis] - origin));
        far += side * side;
        const double a = At(unit, axis) * k.normalLo[axis];
        const double b = At(unit, axis) * k.normalHi[axis];
        low += std::min(a, b);
        high += std::max(a, b);
    }
    const double cosine = (low > 0.0 ? low : high < 0.0 ? -high : 0.0) - kNormalSlack;
    if (!(cosine > 0.0)) return false;
    const double bound =
        (64.0 * k.aspect / cosine + 16.0) * kEpsilon * (std::sqrt(far) + k.edge + reach);
    return bound <= margin_;
}

// The host offers no test of one face, so Mesh::IntersectRay's is repeated
// here operation for operation: the same rounding gives the same hits.
void TargetRayIndex::TestFace(uint32_t face, const Wide& o, const Wide& d, double& best) const {
    const Face& f = mesh_->getFace(static_cast<int>(face));
    const Wide a = Widen(mesh_->getVert(static_cast<int>(f.v[0])));
    const Wide e1 = Widen(mesh_->getVert(static_cast<int>(f.v[1]))) - a;
    const Wide e2 = Widen(mesh_->getVert(static_cast<int>(f.v[2]))) - a;
    const Wide h = cross(d, e2);
    const double det = dot(e1, h);
    if (det == 0.0 || !std::isfinite(det)) return;
    const double inv = 1.0 / det;
    const Wide s = o - a;
    const double u = dot(s, h) * inv;
    if (u < 0.0 || u > 1.0) return;
    const Wide q = cross(s, e1);
    const double v = dot(d, q) * inv;
    if (v < 0.0 || u + v > 1.0) return;
    const double t = dot(e2, q) * inv;
    if (t < 0.0 || t >= best) return;
    best = t;
}

bool TargetRayIndex::IntersectRay(const Ray& ray, float& at) const {
    const Wide o = Widen(ray.p);
    const Wide d = Widen(ray.dir);
    // Mesh::IntersectRay never accepts a face for these.
    if (!Finite(o) || !Finite(d) || dot(d, d) == 0.0) return false;
    double best = kInfinity;
    for (uint32_t face : slivers_) TestFace(face, o, d, best);

    const double length = std::sqrt(dot(d, d));
    const Wide unit{d.x / length, d.y / length, d.z / length};
    const double reach =
        std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)}) + magnitude_;
    // Whether the segment from 0 to best meets the node's box, and where it enters.
    auto reaches = [&](uint32_t node, double& enter) {
        const Node& n = nodes_[node];
        double near = 0.0, far = best;
        for (int axis = 0; axis < 3; ++axis) {
            const double origin = At(o, axis);
            const double direction = At(d, axis);
            if (direction == 0.0) {
                if (origin < n.lo[axis] || origin > n.hi[axis]) return false;
                continue;
            }
            double t0 = (n.lo[axis] - origin) / direction;
            double t1 = (n.hi[axis] - origin) / direction;
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
        }
        enter = near;
        return near <= far;
    };
    struct Pending {
        uint32_t node;
        double enter;
    };
    Pending stack[kStackDepth];
    int top = 0;
    auto visit = [&](uint32_t node, double& enter) {
        if (reaches(node, enter)) return true;
        enter = -kInfinity;
        return !Passable(node, o, unit, reach);
    };
    double enter = 0.0;
    if (!nodes_.empty() && visit(0, enter)) stack[top++] = {0, enter};
    while (top > 0) {
        const Pending pending = stack[--top];
        if (pending.enter > best && Passable(pending.node, o, unit, reach)) continue;
        const Node& n = nodes_[pending.node];
        if (n.count > 0) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i) TestFace(faces_[i], o, d, best);
            continue;
        }
        Pending children[2] = {{pending.node + 1, 0.0}, {n.first, 0.0}};
        const bool wanted[2] = {visit(children[0].node, children[0].enter),
                                visit(children[1].node, children[1].enter)};
        // The nearer box is walked first, so that its hits shorten the other's segment.
        const int nearer = wanted[0] && wanted[1] && children[1].enter < children[0].enter ? 1 : 0;
        if (wanted[1 - nearer]) stack[top++] = children[1 - nearer];
        if (wanted[nearer]) stack[top++] = children[nearer];
    }
    if (!std::isfinite(best)) return false;
    at = static_cast<float>(best);
    return true;
}

size_t TargetRayIndex::MemoryBytes() const {
    return sizeof(*this) + nodes_.capacity() * sizeof(Node) +
           (faces_.capacity() + slivers_.capacity()) * sizeof(uint32_t);
}

}  // namespace Cobblane
