/*
 * Splits triangle nodes into four children at their edge midpoints, maps a child's (u, v) back
 * through its parent chain into its mesh triangle, and samples a mask at a child's corners through
 * that mapping. NodeArena keeps nodes in raw chunks, so their addresses stay stable while children
 * point at them as parents. Add reuses handed-back slots before making new ones. A sorted list of
 * chunk starts lets Recycle ignore nodes from elsewhere.
 */
#include "TriangleNode.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <utility>

#include "Mesh.h"

namespace DistributionLibrary {

namespace {

// Corners of each child in its parent's (u, v).
constexpr double kChildCorners[4][3][2] = {
    {{0.0, 0.0}, {0.5, 0.0}, {0.0, 0.5}},
    {{0.5, 0.0}, {1.0, 0.0}, {0.5, 0.5}},
    {{0.0, 0.5}, {0.5, 0.5}, {0.0, 1.0}},
    {{0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0}},
};

Point3D midpoint(const Point3D& a, const Point3D& b) { return (a + b) * 0.5; }

bool finite(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

void SplitTriangle(const TriangleNode& node, TriangleNode children[4]) {
    const Point3D m01 = midpoint(node.p0, node.p1);
    const Point3D m12 = midpoint(node.p1, node.p2);
    const Point3D m20 = midpoint(node.p2, node.p0);
    const Point3D corners[4][3] = {
        {node.p0, m01, m20},
        {m01, node.p1, m12},
        {m20, m12, node.p2},
        {m12, m20, m01},
    };
    for (int k = 0; k < 4; ++k) {
        TriangleNode& c = children[k];
        c.p0 = corners[k][0];
        c.p1 = corners[k][1];
        c.p2 = corners[k][2];
        // Children weigh their plain area; callers apply any mask factor.
        c.weight = TriangleArea(c.p0, c.p1, c.p2);
        c.root = node.root;
        // Mapping through this child reads the parent, so the parent must outlive it at a stable
        // address, such as an arena slot.
        c.parent = &node;
        c.child = k;
    }
}

void ToRootCoordinates(const TriangleNode& node, double& u, double& v) {
    // Each step lifts the coordinates one level, so the loop ends in the mesh triangle: (0.5, 0)
    // in child 1 of a root becomes (0.75, 0).
    for (const TriangleNode* n = &node; n->parent != nullptr; n = n->parent) {
        switch (n->child) {
            case 0:
                u = u / 2;
                v = v / 2;
                break;
            case 1:
                u = u / 2 + 0.5;
                v = v / 2;
                break;
            case 2:
                u = u / 2;
                v = v / 2 + 0.5;
                break;
            // The middle child is turned over: its (0, 0) is the parent's (0.5, 0.5) and its (1,
            // 0) is (0, 0.5), as in kChildCorners row 3.
            default:
                u = 0.5 - u / 2;
                v = 0.5 - v / 2;
                break;
        }
    }
}

float ChildMaskMean(const TriangleNode& node, int child, ITextureSource& mask) {
    float values[3];
    for (int corner : {0, 2, 1}) {
        double u = kChildCorners[child][corner][0];
        double v = kChildCorners[child][corner][1];
        ToRootCoordinates(node, u, v);
        values[corner] = mask.ValueAt(node.root, static_cast<float>(u), static_cast<float>(v));
    }
    // Regrouping these float sums can change the rounded mean.
    return (values[1] + (values[2] + values[0])) / 3.0f;
}

bool HasFiniteCorners(const TriangleNode& node) {
    return finite(node.p0) && finite(node.p1) && finite(node.p2);
}

TriangleNode* NodeArena::Add(const TriangleNode& node) {
    static_assert(sizeof(TriangleNode) == 96 && kLargeBlockBytes % 64 == 0,
                  "nodes of a chunk each span two cache lines");
    static_assert(std::is_trivially_copyable<TriangleNode>::value &&
                      std::is_trivially_destructible<TriangleNode>::value,
                  "chunks hold nodes without constructing or destroying them");
    // Handed-back slots are reused last in, first out, and count does not grow.
    if (!recycled.empty()) {
        TriangleNode* reused = recycled.back();
        recycled.pop_back();
        *reused = node;
        return reused;
    }
    if (count / kChunkNodes >= chunks.size()) {
        // A first chunk mostly stays part empty: it takes memory page by page.
        std::unique_ptr<TriangleNode, ChunkRelease> chunk(
            static_cast<TriangleNode*>(AllocateBlock(kLargeBlockBytes, !chunks.empty())));
        const uintptr_t start = reinterpret_cast<uintptr_t>(chunk.get());
        // With room reserved first, the insert below cannot throw after the chunk is stored, so
        // chunks and chunkStarts stay in step. If reserve throws, the unique_ptr frees the block.
        chunkStarts.reserve(chunks.size() + 1);
        chunks.push_back(std::move(chunk));
        chunkStarts.insert(std::upper_bound(chunkStarts.begin(), chunkStarts.end(), start), start);
    }
    TriangleNode* slot = &(*this)[count];
    new (slot) TriangleNode(node);
    ++count;
    return slot;
}

void NodeArena::Recycle(TriangleNode* node) {
    if (!owns(node)) return;
    // Without room on the list the node is simply not reused.
    try {
        recycled.push_back(node);
    } catch (const std::bad_alloc&) {
    }
}

bool NodeArena::owns(const TriangleNode* node) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(node);
    auto after = std::upper_bound(chunkStarts.begin(), chunkStarts.end(), at);
    // The node belongs here only if it lies within one block past the last start at or below its
    // address.
    return after != chunkStarts.begin() && at - *(after - 1) < kLargeBlockBytes;
}

void NodeArena::Clear() {
    chunks.clear();
    chunkStarts.clear();
    recycled.clear();
    // Every pointer that Add returned dangles from here on.
    count = 0;
}

}  // namespace DistributionLibrary
