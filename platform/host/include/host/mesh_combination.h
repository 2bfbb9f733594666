// The host's joining of two meshes into one.
#pragma once

#include "host/matrix3.h"
#include "host/mesh.h"

// mesh := mesh1 transformed by tm1, then mesh2 transformed by tm2 (no
// transform for a null matrix). The vertices and faces of mesh1 come first,
// then mesh2's, whose faces are renumbered past mesh1's vertices; faces keep
// their smoothing groups, edge visibility and material IDs. A map channel
// either mesh has is in the result: each mesh that has it brings its texture
// vertices and faces (renumbered the same way), a mesh with faces that lacks
// it brings one texture vertex at the origin that all its faces use. mesh may
// be mesh1 or mesh2.
void CombineMeshes(Mesh& mesh, const Mesh& mesh1, const Mesh& mesh2, const Matrix3* tm1 = nullptr,
                   const Matrix3* tm2 = nullptr);
