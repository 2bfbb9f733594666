// Small pieces the scatter object's tests build their scenes from: samples
// placed by hand, mesh nodes, and a holder that counts a node's changes.
#pragma once

#include <cstdint>

#include "engine/Sample.h"
#include "host_sdk.h"

// Scaled by scale about its own origin, at (x, y, z).
inline DistributionLibrary::Sample ScaledAt(int model, double x, double y, double z,
                                            double scale = 1.0) {
    DistributionLibrary::Sample s;
    s.model = model;
    for (int r = 0; r < 3; ++r) s.transform.m[r][r] = scale;
    s.transform.m[3][0] = x;
    s.transform.m[3][1] = y;
    s.transform.m[3][2] = z;
    return s;
}

// Turned a quarter about Z (x to y), then scaled by scale, at (x, y, z): a
// placement whose rows a transposed matrix would get wrong.
inline DistributionLibrary::Sample TurnedAt(int model, double x, double y, double z,
                                            double scale = 1.0) {
    DistributionLibrary::Sample s = ScaledAt(model, x, y, z, scale);
    s.transform.m[0][0] = 0;
    s.transform.m[0][1] = scale;
    s.transform.m[1][0] = -scale;
    s.transform.m[1][1] = 0;
    return s;
}

// A node showing a new mesh object of `vertices` vertices (no faces), named.
inline INode* NewMeshNode(const wchar_t* name, int vertices = 0) {
    TriObject* tri = CreateNewTriObject();
    tri->GetMesh().setNumVerts(vertices);
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    node->SetName(name);
    return node;
}

// A box from (-0.5, -0.5, 0) to (0.5, 0.5, 1).
inline Mesh UnitBox() {
    Mesh mesh;
    mesh.setNumVerts(8);
    for (int i = 0; i < 8; ++i)
        mesh.setVert(i, (i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 1.0f : 0.0f);
    const uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                   {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 3, 7}, {1, 7, 5}};
    mesh.setNumFaces(12);
    for (int f = 0; f < 12; ++f) mesh.getFace(f).setVerts(faces[f][0], faces[f][1], faces[f][2]);
    return mesh;
}

// Holds a node and counts the change messages it sends, as the host's
// evaluation of that node would see them.
class ChangeCounter : public ReferenceTarget {
public:
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int) override { return node; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage message,
                               BOOL) override {
        changes += (message == REFMSG_CHANGE);
        return REF_SUCCEED;
    }
    bool IsAutoDeletable() override { return false; }
    RefTargetHandle node = nullptr;
    int changes = 0;

protected:
    void SetReference(int, RefTargetHandle target) override { node = target; }
};
