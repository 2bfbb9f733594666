// Turning the object's samples into ordinary scene content: joined meshes or
// instanced nodes. The conversions themselves are the object's members, in
// Conversion.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_sdk.h"

namespace Cobblane {

// One mesh the mesh builder made, and the name its node gets.
struct ConvertedMesh {
    std::wstring name;
    Mesh mesh;
};

// For each group, for each model record, the positions of the group's
// samples that use that record, in sample order.
using ModelSampleLists = std::vector<std::vector<std::vector<size_t>>>;

// Appends mesh, transformed by tm (as it is for null), to into: the same
// vertices, faces and map channels, in the same order, as joining the two
// with the host's CombineMeshes (into first) would give, without copying
// into.
void AppendMesh(Mesh& into, const Mesh& mesh, const Matrix3* tm);

// Copies of meshes joined into one mesh, in the order they were added: the
// same vertices, faces and map channels, in the same order, as appending them
// one after the other to an empty mesh with AppendMesh. Join counts the parts
// first and sizes the mesh once, so joining n copies copies each vertex and
// face once.
class MeshJoin {
public:
    // A copy of mesh placed by tm (as it is for null); mesh must outlive Join.
    void Add(const Mesh& mesh, const Matrix3* tm);
    // Every part of other, after the parts added so far.
    void Add(const MeshJoin& other);
    bool Empty() const { return parts_.empty(); }
    Mesh Join() const;

private:
    struct Part {
        const Mesh* mesh;
        bool placed;
        Matrix3 tm;
    };
    std::vector<Part> parts_;
};

}  // namespace Cobblane
