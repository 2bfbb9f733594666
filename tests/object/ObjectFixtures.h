// Small pieces the scatter object's tests build their scenes from: samples
// placed by hand, mesh nodes, and a holder that counts a node's changes.
#pragma once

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
