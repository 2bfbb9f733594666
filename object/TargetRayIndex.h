// A bounding-volume hierarchy over the target mesh's faces, so that the
// deletion tools' occlusion and click rays visit a few dozen faces instead of
// all of them, from any view. It answers with a face test of its own,
// watertight and in double precision, whose hits always lie in the box that
// holds their face; so a box that the ray misses is always passed over (see
// the .cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_sdk.h"

namespace Cobblane {

class TargetRayIndex {
public:
    // Indexes mesh, which must outlive the index and stay unchanged while the
    // index is in use.
    explicit TargetRayIndex(const Mesh& mesh);

    // True when built over this very mesh object.
    bool Indexes(const Mesh& mesh) const { return &mesh == mesh_; }

    // The ray parameter of the nearest face hit, either side (hit = p + dir *
    // at, at >= 0, on the face but for rounding). False for a miss, a zero
    // direction, or a ray with a non-finite component. A ray through an edge
    // or a vertex shared by faces hits one of them; a face that the ray sees
    // without area (lying in its plane, or a face of no area) is missed.
    bool IntersectRay(const Ray& ray, float& at) const;

    // What the index holds.
    size_t MemoryBytes() const;

private:
    // Half a cache line: the box of the node's faces, exactly (their corners
    // are floats).
    struct Node {
        float lo[3];
        float hi[3];
        // A leaf's first entry in triangles_; an inner node's second child
        // (the first child follows the node).
        uint32_t first;
        // A leaf's face count; 0 for an inner node.
        uint32_t count;
    };
    // A face's corners, as vertex numbers of the mesh.
    struct Triangle {
        uint32_t v[3];
    };
    struct RayFrame;

    uint32_t Build(uint32_t begin, uint32_t end);
    // Where the ray's line runs through the node's box: the ray parameters
    // from near to far, false when it misses the box.
    bool Span(const RayFrame& frame, const Node& node, double& near, double& far) const;
    // A bound on the rounding of the face test's edge functions for every
    // face of the leaf, from the distance of the leaf's box from the origin.
    double EdgeBound(const RayFrame& frame, const Node& leaf) const;
    // The watertight face test, exact where an edge function lies within
    // bound; a hit's parameter is kept within the stretch of the ray inside
    // the face's box, and becomes best when it is at or beyond 0 and nearer
    // than best.
    void TestFace(const RayFrame& frame, const Triangle& triangle, double bound,
                  double& best) const;

    const Mesh* mesh_;
    std::vector<Node> nodes_;
    // The faces, in leaf order.
    std::vector<Triangle> triangles_;
    // The largest coordinate magnitude of the indexed faces.
    double magnitude_ = 0.0;
};

}  // namespace Cobblane
