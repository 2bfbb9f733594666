// Mesh triangles that no dart has split, held by their index and weight
// alone. A full node takes 96 bytes, and on a large mesh at wide spacing most
// roots are chosen once or never: their corners are read from the mesh when a
// dart or the set-up needs them, and a root becomes a full node only when it
// is split.
#pragma once

#include <cstdint>
#include <vector>

#include "Mesh.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// A choosable node in one word: either a full node or a mesh triangle that
// is still whole, told apart by the low bit (nodes are 8-byte aligned).
class NodeRef {
public:
    NodeRef() = default;
    static NodeRef Node(TriangleNode* node) {
        NodeRef ref;
        ref.bits = reinterpret_cast<uintptr_t>(node);
        return ref;
    }
    static NodeRef Root(int32_t triangle) {
        NodeRef ref;
        ref.bits = (static_cast<uintptr_t>(static_cast<uint32_t>(triangle)) << 1) | 1;
        return ref;
    }
    bool IsRoot() const { return (bits & 1) != 0; }
    // Only for a full node.
    TriangleNode* node() const { return reinterpret_cast<TriangleNode*>(bits); }
    // Only for a root: its mesh triangle.
    int32_t triangle() const { return static_cast<int32_t>(bits >> 1); }
    bool operator==(const NodeRef& other) const { return bits == other.bits; }
    bool operator!=(const NodeRef& other) const { return bits != other.bits; }

private:
    uintptr_t bits = 0;
};

// The roots of one pass: the mesh and every triangle's choice weight.
class RootTriangles {
public:
    // Takes mesh (which must outlive the roots), with no root yet.
    void Reset(const Mesh* target);
    // Whether the mesh's triangle can be a root: enabled, with corners the
    // mesh holds (a damaged scene may name vertices it lacks).
    bool Qualifies(int32_t triangle) const {
        const Triangle& t = target->triangles[static_cast<size_t>(triangle)];
        return t.enabled && target->hasValidCorners(t);
    }
    // Makes the triangle a root of the given weight.
    void Add(int32_t triangle, double weight) {
        weights[static_cast<size_t>(triangle)] = weight;
        held[static_cast<size_t>(triangle)] = 1;
    }
    bool Holds(int32_t triangle) const { return held[static_cast<size_t>(triangle)] != 0; }
    double Weight(int32_t triangle) const { return weights[static_cast<size_t>(triangle)]; }
    // The full node of a root: its corners from the mesh, its weight, no
    // parent. The triangle must have valid corners.
    void Expand(int32_t triangle, TriangleNode& node) const;
    // Asks the memory system for what Expand will read first.
    void PrefetchRoot(int32_t triangle) const;
    const Mesh* mesh() const { return target; }
    void Clear();

private:
    const Mesh* target = nullptr;
    std::vector<double> weights;
    std::vector<uint8_t> held;
};

}  // namespace DistributionLibrary
