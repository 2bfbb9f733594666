/*
 * Sizes a per-triangle weight table and held-flag table to a mesh, builds a full node from a
 * root's mesh corners and weight, and prefetches what that build reads first.
 */
#include "RootTriangles.h"

#include "Intrinsics.h"

namespace DistributionLibrary {

void RootTriangles::Reset(const Mesh* mesh) {
    target = mesh;
    // A null mesh leaves both tables empty.
    const size_t triangles = mesh != nullptr ? mesh->triangles.size() : 0;
    weights.assign(triangles, 0.0);
    held.assign(triangles, 0);
}

void RootTriangles::Expand(int32_t triangle, TriangleNode& node) const {
    const Triangle& t = target->triangles[static_cast<size_t>(triangle)];
    node.p0 = target->vertices[static_cast<size_t>(t.vertex[0])].position();
    node.p1 = target->vertices[static_cast<size_t>(t.vertex[1])].position();
    node.p2 = target->vertices[static_cast<size_t>(t.vertex[2])].position();
    node.weight = Weight(triangle);
    node.parent = nullptr;
    node.root = triangle;
    node.child = -1;
}

void RootTriangles::PrefetchRoot(int32_t triangle) const {
    Prefetch(&target->triangles[static_cast<size_t>(triangle)]);
    Prefetch(&weights[static_cast<size_t>(triangle)]);
}

void RootTriangles::Clear() {
    target = nullptr;
    // Assigning fresh vectors releases their memory, which clear() would keep.
    weights = std::vector<double>();
    held = std::vector<uint8_t>();
}

}  // namespace DistributionLibrary
