// The face test is the watertight one of Woop, Benthin and Wald (2013), in
// double precision: the corners are moved to the ray's origin and sheared so
// that the ray runs along an axis, and the face is hit when the three 2D edge
// functions of the origin share a sign (zero counts as either). Two faces
// sharing an edge compute that edge's function from the same sheared corners
// with the operands swapped, which negates it exactly, so no ray slips between
// them. The distance along the ray interpolates the corners' depths with those
// edge functions; near parallel it can round far off, so a hit's parameter is
// kept within the stretch of the ray inside the face's box (widened as below).
//
// Why a box may be passed over. The face test decides on corners moved and
// sheared with rounding, so it can take a face whose line the ray misses by
// a few units of rounding of the corners' distance from the origin; every box
// is widened for the walk by 2^-24 of the ray origin's and the mesh's largest
// coordinate magnitudes, far above that (only a ray running along an edge
// within 2^-30 or so of a radian, seen end-on, can be decided further out). A
// box's stretch is computed per axis as (bound - (origin +- widening)) * (1 /
// direction); rounding is monotone, so the computed stretch of a box holds
// that of every box inside it. A hit's parameter is kept in its face's
// stretch, hence in every enclosing box's: a box whose stretch misses
// [0, best] holds no face that could give a nearer hit.
#include "object/TargetRayIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace Cobblane {

namespace {

constexpr uint32_t kLeafFaces = 8;
// Each level halves the faces: 2^32 faces give at most 30 levels, and the
// walk holds at most one pending box per level and one more.
constexpr int kStackDepth = 64;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMortonBits = 10;

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Spreads the low 10 bits of v to every third bit.
uint32_t Spread(uint32_t v) {
    v = (v * 0x00010001u) & 0xFF0000FFu;
    v = (v * 0x00000101u) & 0x0F00F00Fu;
    v = (v * 0x00000011u) & 0xC30C30C3u;
    v = (v * 0x00000005u) & 0x49249249u;
    return v;
}

// The point's place on a Morton curve through the cube of the given extent
// from lo, 10 bits an axis: cells of the same size on every axis, so that a
// flat ground's few heights do not outweigh its breadth.
uint32_t MortonCode(const double p[3], const double lo[3], double extent) {
    uint32_t code = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double cell = extent > 0.0 ? (p[axis] - lo[axis]) / extent * 1023.0 : 0.0;
        code |= Spread(static_cast<uint32_t>(std::clamp(cell, 0.0, 1023.0))) << axis;
    }
    return code;
}

// Sorts (code, face) pairs by code, keeping the face order among equal codes.
void SortByCode(std::vector<uint64_t>& keyed) {
    // Every entry is written before it is read: no need to clear it first.
    std::unique_ptr<uint64_t[]> other(new uint64_t[keyed.size()]);
    constexpr int kDigit = kMortonBits;
    for (int shift = 32; shift < 32 + 3 * kMortonBits; shift += kDigit) {
        std::vector<size_t> start((size_t{1} << kDigit) + 1, 0);
        for (const uint64_t k : keyed) ++start[((k >> shift) & ((1u << kDigit) - 1)) + 1];
        for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        for (const uint64_t k : keyed) other[start[(k >> shift) & ((1u << kDigit) - 1)]++] = k;
        std::copy(other.get(), other.get() + keyed.size(), keyed.begin());
    }
}

// How many nodes halving count faces down to leaves makes.
uint32_t NodeCount(uint32_t count) {
    if (count == 0) return 0;
    if (count <= kLeafFaces) return 1;
    return 1 + NodeCount(count / 2) + NodeCount(count - count / 2);
}

}  // namespace

// What every box and face test of one ray shares.
struct TargetRayIndex::RayFrame {
    double origin[3];
    double direction[3];
    double inverse[3];
    // The axis the ray runs along most (kz), and the other two, ordered so
    // that the sheared faces keep their winding.
    int kx, ky, kz;
    double shearX, shearY, shearZ;
    // What every box is widened by, and the origin moved by it toward the
    // box bound that the ray meets first (near) or last (far) on each axis.
    double widening;
    double nearOrigin[3], farOrigin[3];
};

TargetRayIndex::TargetRayIndex(const Mesh& mesh) : mesh_(&mesh) {
    const auto faceCount = static_cast<uint32_t>(std::max(mesh.getNumFaces(), 0));
    const auto vertexCount = static_cast<uint32_t>(std::max(mesh.getNumVerts(), 0));
    double lo[3] = {kInfinity, kInfinity, kInfinity};
    double hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Point3& p = mesh.getVert(static_cast<int>(v));
        if (!Finite(p)) continue;
        const double corner[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], corner[axis]);
            hi[axis] = std::max(hi[axis], corner[axis]);
        }
    }
    if (!(lo[0] <= hi[0])) return;
    magnitude_ = std::max({std::fabs(lo[0]), std::fabs(lo[1]), std::fabs(lo[2]), std::fabs(hi[0]),
                           std::fabs(hi[1]), std::fabs(hi[2])});
    // Faces in the order of their centres along a Morton curve: halving a run
    // of them halves a region of space, without sorting at every level. Faces
    // that no ray can hit (a corner outside the mesh or not finite) are left
    // out.
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    std::vector<uint64_t> keyed;
    keyed.reserve(faceCount);
    for (uint32_t face = 0; face < faceCount; ++face) {
        const Face& f = mesh.getFace(static_cast<int>(face));
        if (f.v[0] >= vertexCount || f.v[1] >= vertexCount || f.v[2] >= vertexCount) continue;
        const Point3& a = mesh.getVert(static_cast<int>(f.v[0]));
        const Point3& b = mesh.getVert(static_cast<int>(f.v[1]));
        const Point3& c = mesh.getVert(static_cast<int>(f.v[2]));
        if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
        const double centre[3] = {(double{a.x} + b.x + c.x) / 3.0, (double{a.y} + b.y + c.y) / 3.0,
                                  (double{a.z} + b.z + c.z) / 3.0};
        keyed.push_back(uint64_t{MortonCode(centre, lo, extent)} << 32 | face);
    }
    if (keyed.empty()) return;
    SortByCode(keyed);
    triangles_.reserve(keyed.size());
    for (const uint64_t k : keyed) {
        const Face& f = mesh.getFace(static_cast<int>(static_cast<uint32_t>(k)));
        triangles_.push_back({{f.v[0], f.v[1], f.v[2]}});
    }
    nodes_.reserve(NodeCount(static_cast<uint32_t>(triangles_.size())));
    Build(0, static_cast<uint32_t>(triangles_.size()));
}

uint32_t TargetRayIndex::Build(uint32_t begin, uint32_t end) {
    const auto node = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({});
    if (end - begin <= kLeafFaces) {
        Node& n = nodes_[node];
        n.first = begin;
        n.count = end - begin;
        for (int axis = 0; axis < 3; ++axis) {
            n.lo[axis] = std::numeric_limits<float>::infinity();
            n.hi[axis] = -std::numeric_limits<float>::infinity();
            for (uint32_t i = begin; i < end; ++i)
                for (const uint32_t v : triangles_[i].v) {
                    const float corner = mesh_->getVert(static_cast<int>(v))[axis];
                    n.lo[axis] = std::min(n.lo[axis], corner);
                    n.hi[axis] = std::max(n.hi[axis], corner);
                }
        }
        return node;
    }
    const uint32_t middle = begin + (end - begin) / 2;
    Build(begin, middle);
    const uint32_t second = Build(middle, end);
    Node& n = nodes_[node];
    const Node& a = nodes_[node + 1];
    const Node& b = nodes_[second];
    n.first = second;
    n.count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        n.lo[axis] = std::min(a.lo[axis], b.lo[axis]);
        n.hi[axis] = std::max(a.hi[axis], b.hi[axis]);
    }
    return node;
}

bool TargetRayIndex::Span(const RayFrame& frame, const Node& node, double& near,
                          double& far) const {
    near = -kInfinity;
    far = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const double origin = frame.origin[axis];
        if (frame.direction[axis] == 0.0) {
            if (origin < node.lo[axis] - frame.widening || origin > node.hi[axis] + frame.widening)
                return false;
            continue;
        }
        const bool ahead = frame.direction[axis] > 0.0;
        const double t0 = ((ahead ? node.lo[axis] : node.hi[axis]) - frame.nearOrigin[axis]) *
                          frame.inverse[axis];
        const double t1 = ((ahead ? node.hi[axis] : node.lo[axis]) - frame.farOrigin[axis]) *
                          frame.inverse[axis];
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    return near <= far;
}

void TargetRayIndex::TestFace(const RayFrame& frame, const Triangle& triangle,
                              double& best) const {
    double x[3], y[3], z[3];
    const Point3* corners[3];
    for (int c = 0; c < 3; ++c) {
        corners[c] = &mesh_->getVert(static_cast<int>(triangle.v[c]));
        const Point3& corner = *corners[c];
        const double dx = corner[frame.kx] - frame.origin[frame.kx];
        const double dy = corner[frame.ky] - frame.origin[frame.ky];
        const double dz = corner[frame.kz] - frame.origin[frame.kz];
        x[c] = dx - frame.shearX * dz;
        y[c] = dy - frame.shearY * dz;
        z[c] = frame.shearZ * dz;
    }
    // Each edge function is written as its edge's two corners give it, so
    // that the face across the edge computes its exact negation.
    const double u = x[2] * y[1] - y[2] * x[1];
    const double v = x[0] * y[2] - y[0] * x[2];
    const double w = x[1] * y[0] - y[1] * x[0];
    if ((u < 0.0 || v < 0.0 || w < 0.0) && (u > 0.0 || v > 0.0 || w > 0.0)) return;
    const double det = u + v + w;
    if (det == 0.0 || !std::isfinite(det)) return;
    // A ray that misses the face's (widened) box met the face only by
    // rounding: lying in its plane, or running along an edge.
    Node box;
    for (int axis = 0; axis < 3; ++axis) {
        box.lo[axis] = box.hi[axis] = (*corners[0])[axis];
        for (int c = 1; c < 3; ++c) {
            box.lo[axis] = std::min(box.lo[axis], (*corners[c])[axis]);
            box.hi[axis] = std::max(box.hi[axis], (*corners[c])[axis]);
        }
    }
    double enter = 0.0, leave = 0.0;
    if (!Span(frame, box, enter, leave)) return;
    const double t = std::clamp((u * z[0] + v * z[1] + w * z[2]) / det, enter, leave);
    if (!(t >= 0.0) || t >= best) return;
    best = t;
}

bool TargetRayIndex::IntersectRay(const Ray& ray, float& at) const {
    if (!Finite(ray.p) || !Finite(ray.dir) || nodes_.empty()) return false;
    RayFrame frame = {{ray.p.x, ray.p.y, ray.p.z}, {ray.dir.x, ray.dir.y, ray.dir.z}, {}, 0, 0, 0,
                      0.0, 0.0, 0.0, 0.0, {}, {}};
    for (int axis = 0; axis < 3; ++axis) frame.inverse[axis] = 1.0 / frame.direction[axis];
    const double* d = frame.direction;
    frame.kz = std::fabs(d[0]) >= std::fabs(d[1]) ? (std::fabs(d[0]) >= std::fabs(d[2]) ? 0 : 2)
                                                  : (std::fabs(d[1]) >= std::fabs(d[2]) ? 1 : 2);
    if (d[frame.kz] == 0.0) return false;
    frame.kx = (frame.kz + 1) % 3;
    frame.ky = (frame.kx + 1) % 3;
    if (d[frame.kz] < 0.0) std::swap(frame.kx, frame.ky);
    frame.shearX = d[frame.kx] / d[frame.kz];
    frame.shearY = d[frame.ky] / d[frame.kz];
    frame.shearZ = 1.0 / d[frame.kz];
    const double* o = frame.origin;
    frame.widening = std::ldexp(
        std::max({std::fabs(o[0]), std::fabs(o[1]), std::fabs(o[2])}) + magnitude_, -24);
    for (int axis = 0; axis < 3; ++axis) {
        const double toward = d[axis] > 0.0 ? frame.widening : -frame.widening;
        frame.nearOrigin[axis] = o[axis] + toward;
        frame.farOrigin[axis] = o[axis] - toward;
    }

    struct Pending {
        uint32_t node;
        double near, far;
    };
    Pending stack[kStackDepth];
    int top = 0;
    double best = kInfinity;
    // Whether the node's stretch meets [0, best].
    auto reaches = [&](uint32_t node, Pending& pending) {
        pending.node = node;
        return Span(frame, nodes_[node], pending.near, pending.far) && pending.near <= best &&
               pending.far >= 0.0;
    };
    if (reaches(0, stack[0])) top = 1;
    while (top > 0) {
        const Pending pending = stack[--top];
        // A nearer hit found since the box was pushed may put it out of reach.
        if (pending.near > best) continue;
        const Node& n = nodes_[pending.node];
        if (n.count > 0) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i)
                TestFace(frame, triangles_[i], best);
            continue;
        }
        Pending children[2];
        const bool wanted[2] = {reaches(pending.node + 1, children[0]),
                                reaches(n.first, children[1])};
        // The nearer box is walked first, so that its hits shorten the other's segment.
        const int nearer = wanted[0] && wanted[1] && children[1].near < children[0].near ? 1 : 0;
        if (wanted[1 - nearer]) stack[top++] = children[1 - nearer];
        if (wanted[nearer]) stack[top++] = children[nearer];
    }
    if (!std::isfinite(best)) return false;
    at = static_cast<float>(best);
    return true;
}

size_t TargetRayIndex::MemoryBytes() const {
    return sizeof(*this) + nodes_.capacity() * sizeof(Node) +
           triangles_.capacity() * sizeof(Triangle);
}

}  // namespace Cobblane
