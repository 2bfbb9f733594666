// The face test is the watertight one of Woop, Benthin and Wald (2013), in
// double precision: the corners are moved to the ray's origin and sheared so
// that the ray runs along an axis, and the face is hit when the three 2D edge
// functions of the origin share a sign (zero counts as either). Two faces
// sharing an edge compute that edge's function from the same sheared corners
// with the operands swapped, which negates it exactly, so no ray slips between
// them. The distance along the ray interpolates the corners' depths with those
// edge functions.
//
// Where rounding could decide. An edge function within its rounding bound
// takes its exact sign instead, from the float coordinates themselves; a sign
// beyond the bound is the exact one too, so two faces sharing an edge still
// agree on it. When the exact edge functions are all zero, the face seen
// along the ray has no area (the ray lies in its plane, or the face has none)
// and is missed: where the face test left that to rounding, it hit anywhere
// near the face. When the face seen along the ray is small against the
// rounding of its edge functions, the interpolated distance could fall off
// the face, and the distance to the face's plane is taken exactly. Only the
// rare faces that need it pay for exact arithmetic.
//
// Why a box may be passed over. Every hit lies on its face, but for the
// rounding of its parameter; every box is widened for the walk by 2^-24 of
// the ray origin's and the mesh's largest coordinate magnitudes, far above
// that. A box's stretch is computed per axis as (bound - (origin +-
// widening)) * (1 / direction); rounding is monotone, so the computed stretch
// of a box holds that of every box inside it. A hit's parameter is kept in
// its face's stretch, hence in every enclosing box's: a box whose stretch
// misses [0, best] holds no face that could give a nearer hit.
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

// A bound on the rounding of an edge function, as a part of the square of
// its corners' largest distance from the ray origin summed over the axes: a
// moved and sheared coordinate is off by at most 4 roundings (2^-53) of that
// distance, so an edge function, with its own products and difference, by
// at most some 21 of its square.
constexpr double kEdgeError = 0x1p-48;
// The interpolated distance is off by at most 2 bounds times the spread of
// the corners' depths over the face's area seen along the ray: at 2^-27 of
// the distance or less, a quarter of a float's rounding, it is kept.
constexpr double kWellConditioned = 0x1p27;

// A sum of products of three floats, kept exactly as a nonoverlapping
// expansion (Shewchuk 1997): its parts by growing magnitude, each product
// split exactly into two doubles. The largest part gives the sign.
class ExactSum {
public:
    // Adds a * b * c; floats all three, so a * b is exact in a double.
    void AddProduct(double a, double b, double c) {
        const double ab = a * b;
        const double product = ab * c;
        Add(std::fma(ab, c, -product));
        Add(product);
    }
    // Adds sign * the determinant of the rows p, q, r.
    void AddDeterminant(double sign, const double p[3], const double q[3], const double r[3]) {
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            AddProduct(sign * p[i], q[j], r[k]);
            AddProduct(-sign * p[i], q[k], r[j]);
        }
    }
    int Sign() const { return count_ == 0 ? 0 : parts_[count_ - 1] > 0.0 ? 1 : -1; }
    double Value() const {
        double sum = 0.0;
        for (int i = 0; i < count_; ++i) sum += parts_[i];
        return sum;
    }

private:
    // Two-sum of each part into the running total, zero parts dropped.
    void Add(double b) {
        double total = b;
        int kept = 0;
        for (int i = 0; i < count_; ++i) {
            const double part = parts_[i];
            const double sum = total + part;
            const double partOfSum = sum - total;
            const double error = (total - (sum - partOfSum)) + (part - partOfSum);
            total = sum;
            if (error != 0.0) parts_[kept++] = error;
        }
        if (total != 0.0) parts_[kept++] = total;
        count_ = kept;
    }

    // Each addition adds at most one part; the largest sum, from the plane,
    // adds 4 determinants of 6 products of 2 parts.
    double parts_[48];
    int count_ = 0;
};

// The exact sign of det(direction; p - origin; q - origin): the sign of the
// face test's edge function that multiplies p's x by q's y.
int EdgeSign(const double origin[3], const double direction[3], const Point3& p, const Point3& q) {
    const double pp[3] = {p.x, p.y, p.z}, qq[3] = {q.x, q.y, q.z};
    ExactSum sum;
    sum.AddDeterminant(1.0, direction, pp, qq);
    sum.AddDeterminant(-1.0, direction, origin, qq);
    sum.AddDeterminant(-1.0, direction, pp, origin);
    return sum.Sign();
}

// The face test where rounding could decide it: edges holds the computed
// edge functions (the edges opposite corners 0, 1 and 2), whose signs are
// sure beyond bound and taken exactly within it. A face seen along the ray
// without area (the ray in its plane, or a face of no area) is a miss. A
// hit's parameter is the exact one, rounded.
bool HitExactly(const double origin[3], const double direction[3], const Point3* const corners[3],
                const double edges[3], double bound, double& t) {
    bool positive = false, negative = false;
    for (int e = 0; e < 3; ++e) {
        const int sign =
            std::fabs(edges[e]) > bound
                ? (edges[e] > 0.0 ? 1 : -1)
                : EdgeSign(origin, direction, *corners[(e + 2) % 3], *corners[(e + 1) % 3]);
        positive = positive || sign > 0;
        negative = negative || sign < 0;
    }
    if (positive == negative) return false;
    double c[3][3];
    for (int k = 0; k < 3; ++k)
        for (int axis = 0; axis < 3; ++axis) c[k][axis] = (*corners[k])[axis];
    // t = det(a - o; b - o; c - o) / det(direction; b - a; c - a).
    ExactSum toPlane, across;
    toPlane.AddDeterminant(1.0, c[0], c[1], c[2]);
    toPlane.AddDeterminant(-1.0, origin, c[1], c[2]);
    toPlane.AddDeterminant(-1.0, c[0], origin, c[2]);
    toPlane.AddDeterminant(-1.0, c[0], c[1], origin);
    across.AddDeterminant(1.0, direction, c[1], c[2]);
    across.AddDeterminant(-1.0, direction, c[0], c[2]);
    across.AddDeterminant(-1.0, direction, c[1], c[0]);
    t = toPlane.Value() / across.Value();
    return true;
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

double TargetRayIndex::EdgeBound(const RayFrame& frame, const Node& leaf) const {
    double reach = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        reach += std::max(std::fabs(leaf.lo[axis] - frame.origin[axis]),
                          std::fabs(leaf.hi[axis] - frame.origin[axis]));
    return kEdgeError * reach * reach;
}

void TargetRayIndex::TestFace(const RayFrame& frame, const Triangle& triangle, double bound,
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
    if ((u < -bound || v < -bound || w < -bound) && (u > bound || v > bound || w > bound)) return;
    // Beyond the bound all three signs are sure, and agree.
    bool sure = std::fabs(u) > bound && std::fabs(v) > bound && std::fabs(w) > bound;
    double t = 0.0;
    if (sure) {
        const double det = u + v + w;
        t = (u * z[0] + v * z[1] + w * z[2]) / det;
        const double spread = std::max({z[0], z[1], z[2]}) - std::min({z[0], z[1], z[2]});
        sure = std::fabs(t * det) > kWellConditioned * bound * spread;
    }
    const double edges[3] = {u, v, w};
    if (!sure && !HitExactly(frame.origin, frame.direction, corners, edges, bound, t)) return;
    // The hit is kept in the face's (widened) box, as the walk relies on.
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
    t = std::clamp(t, enter, leave);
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
            const double bound = EdgeBound(frame, n);
            for (uint32_t i = n.first; i < n.first + n.count; ++i)
                TestFace(frame, triangles_[i], bound, best);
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
