// The host's standard material: a diffuse colour and a fixed row of texture
// slots, each a reference.
#pragma once

#include "host/mtl.h"
#include "host/texmap.h"

constexpr ULONG DMTL_CLASS_ID = 2;

class StdMat : public Mtl {
public:
    static constexpr int kMapSlots = 12;

    Class_ID ClassID() override { return Class_ID(DMTL_CLASS_ID, 0); }
    void GetClassName(MSTR& s) override { s = L"Standard"; }
    Color GetDiffuse(TimeValue) const { return diffuse_; }
    void SetDiffuse(Color c, TimeValue) { diffuse_ = c; }

    int NumSubTexmaps() override { return kMapSlots; }
    Texmap* GetSubTexmap(int i) override;
    void SetSubTexmap(int i, Texmap* map) override { ReplaceReference(i, map); }
    int NumRefs() override { return kMapSlots; }
    RefTargetHandle GetReference(int i) override { return GetSubTexmap(i); }
    // The same name and diffuse colour; the texture maps are shared.
    ReferenceTarget* Clone(RemapDir& remap) override;

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    Color diffuse_{0.5f, 0.5f, 0.5f};
    Texmap* maps_[kMapSlots] = {};
};

StdMat* NewDefaultStdMat();
