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
// into. Joining n copies this way takes time linear in their total size.
void AppendMesh(Mesh& into, const Mesh& mesh, const Matrix3* tm);

}  // namespace Cobblane
