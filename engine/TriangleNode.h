// Triangle nodes: mesh triangles and the parts they are split into, with the
// mapping of a point in a part back to its mesh triangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ITextureSource.h"
#include "LargeBlocks.h"
#include "Point3D.h"

namespace DistributionLibrary {

// 96 bytes without padding: in an arena (whose chunks start on a cache line)
// every node spans exactly two cache lines.
struct TriangleNode {
    Point3D p0, p1, p2;
    // Area, times the mask mean when a mask is set.
    double weight = 0.0;
    // The node it was split from; null for a mesh triangle.
    const TriangleNode* parent = nullptr;
    // The mesh triangle the node lies in.
    int32_t root = -1;
    // -1 for a root; 0, 1, 2 for the corner children; 3 for the middle one.
    int32_t child = -1;
};

// The four children of a node by its edge midpoints, in child order, each
// weighted by its own area.
void SplitTriangle(const TriangleNode& node, TriangleNode children[4]);

// Turns node coordinates (u, v) into coordinates in the node's mesh triangle.
void ToRootCoordinates(const TriangleNode& node, double& u, double& v);

// The mask mean over the corners of child `child` of node, in single
// precision, sampled at root coordinates.
float ChildMaskMean(const TriangleNode& node, int child, ITextureSource& mask);

// Whether all three corners are finite.
bool HasFiniteCorners(const TriangleNode& node);

// Stores nodes one by one at stable addresses and frees them together. A node
// handed back with Recycle may be reused by a later Add.
class NodeArena {
public:
    TriangleNode* Add(const TriangleNode& node);
    // Hands a node of this arena back for reuse; nodes from elsewhere are
    // left alone. Only for nodes that nothing will read again.
    void Recycle(TriangleNode* node);
    // Slots made, whether in use or handed back for reuse.
    size_t size() const { return count; }
    // Slots in use: made and not handed back.
    size_t InUse() const { return count - recycled.size(); }
    TriangleNode& operator[](size_t i) { return chunks[i / kChunkNodes].get()[i % kChunkNodes]; }
    void Clear();

private:
    static constexpr size_t kChunkNodes = kLargeBlockBytes / sizeof(TriangleNode);
    struct ChunkRelease {
        void operator()(TriangleNode* chunk) const { FreeBlock(chunk, kLargeBlockBytes); }
    };
    bool owns(const TriangleNode* node) const;

    std::vector<std::unique_ptr<TriangleNode, ChunkRelease>> chunks;
    // The chunks' addresses in order (every chunk starts on a block
    // boundary), for telling this arena's nodes from others.
    std::vector<uintptr_t> chunkStarts;
    std::vector<TriangleNode*> recycled;
    size_t count = 0;
};

}  // namespace DistributionLibrary
