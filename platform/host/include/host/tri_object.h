// The host's triangle-mesh object.
#pragma once

#include "host/object.h"

class TriObject : public GeomObject {
public:
    Mesh mesh;

    Class_ID ClassID() override { return triObjectClassID(); }
    void GetClassName(MSTR& s) override { s = L"Editable Mesh"; }
    const MCHAR* GetObjectName() override { return L"Mesh"; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    Mesh& GetMesh() { return mesh; }
    Mesh* GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) override {
        needDelete = FALSE;
        return &mesh;
    }
    // A new triangle object with a copy of the mesh.
    ReferenceTarget* Clone(RemapDir&) override;
    void GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box) override;
};

TriObject* CreateNewTriObject();
