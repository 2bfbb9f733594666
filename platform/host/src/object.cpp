/*
 * Gives mesh-backed objects their conversions, bounds and copies. A SimpleObject2 rebuilds its
 * mesh for time t before converting or measuring it, while a TriObject uses the mesh it already
 * holds.
 */
#include "host/object.h"

#include "host/tri_object.h"

namespace {

// Grows the box by each vertex, transformed when tm is given; an empty mesh leaves the box as Box3
// constructs it.
Box3 MeshBox(const Mesh& mesh, const Matrix3* tm) {
    Box3 box;
    for (int i = 0; i < mesh.getNumVerts(); ++i)
        box += tm ? mesh.getVert(i) * *tm : mesh.getVert(i);
    return box;
}

}  // namespace

Object* SimpleObject2::ConvertToType(TimeValue t, Class_ID obtype) {
    // Asking for its own class returns this object itself; any type other than a tri object gives
    // null.
    if (obtype == ClassID()) return this;
    if (obtype != triObjectClassID()) return nullptr;
    UpdateMesh(t);
    TriObject* tri = CreateNewTriObject();
    tri->mesh = mesh;
    return tri;
}

void SimpleObject2::GetLocalBoundBox(TimeValue t, INode*, ViewExp*, Box3& box) {
    UpdateMesh(t);
    box = MeshBox(mesh, nullptr);
}

void SimpleObject2::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL) {
    UpdateMesh(t);
    box = MeshBox(mesh, tm);
}

// Only the mesh is copied; the RemapDir entry is added by RemapDir::CloneRef.
ReferenceTarget* TriObject::Clone(RemapDir&) {
    TriObject* copy = CreateNewTriObject();
    copy->mesh = mesh;
    return copy;
}

void TriObject::GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box) {
    box = MeshBox(mesh, nullptr);
}

TriObject* CreateNewTriObject() { return new TriObject; }
