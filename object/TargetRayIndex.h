// A bounding-volume hierarchy over the target mesh's faces, so that the
// deletion tools' occlusion rays visit a few dozen faces instead of all of
// them. It gives the same answer as Mesh::IntersectRay for every ray: the
// faces it reaches are tested with that test's arithmetic, and it passes a
// box over only when a bound on that test's rounding shows that none of the
// box's faces can give a hit nearer than the best so far (see the .cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Point3D.h"
#include "host_sdk.h"

namespace Cobblane {

class TargetRayIndex {
public:
    // Indexes mesh, which must outlive the index and stay unchanged while the
    // index is in use.
    explicit TargetRayIndex(const Mesh& mesh);

    // True when built over this very mesh object.
    bool Indexes(const Mesh& mesh) const { return &mesh == mesh_; }

    // As Mesh::IntersectRay on the mesh: the ray parameter of the nearest
    // face hit, either side (hit = p + dir * at, at >= 0). False for a miss,
    // a zero direction, or a ray with a non-finite component.
    bool IntersectRay(const Ray& ray, float& at) const;

    // What the index holds beside the mesh.
    size_t MemoryBytes() const;

private:
    // One cache line: a walk reads a node's box and, where it would pass
    // the box over, what bounds the face test's rounding in it.
    struct alignas(64) Node {
        // The box of the node's faces, widened by twice the margin.
        float lo[3];
        float hi[3];
        // A leaf's first entry in faces_; an inner node's second child (the
        // first child follows the node).
        uint32_t first;
        // A leaf's face count; 0 for an inner node.
        uint32_t count;
        // A box holding each face's unit normal or its opposite.
        float normalLo[3];
        float normalHi[3];
        // The longest of the two edges from corner 0, and the largest ratio
        // of that edge squared to twice the face's area.
        float edge;
        float aspect;
    };
    using Wide = DistributionLibrary::Point3D;

    uint32_t Build(uint32_t begin, uint32_t end);
    void MakeLeaf(uint32_t node);
    void Merge(uint32_t node, uint32_t a, uint32_t b);
    // False when the face test could accept a face of the node at a point
    // outside its box, so that the box may not be passed over.
    bool Passable(uint32_t node, const Wide& o, const Wide& unit, double reach) const;
    // The face test of Mesh::IntersectRay: best becomes the face's ray
    // parameter when the face is hit at or beyond 0 and nearer than best.
    void TestFace(uint32_t face, const Wide& o, const Wide& d, double& best) const;

    const Mesh* mesh_;
    std::vector<Node> nodes_;
    // Face numbers in leaf order.
    std::vector<uint32_t> faces_;
    // Faces without a usable normal (slivers, collinear corners), tested for
    // every ray.
    std::vector<uint32_t> slivers_;
    // Half of the widening of every box: a distance far above the rounding of
    // the face test wherever a box may be passed over.
    double margin_ = 0.0;
    // The largest coordinate magnitude of the indexed faces.
    double magnitude_ = 0.0;
};

}  // namespace Cobblane
