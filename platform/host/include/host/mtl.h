// Host materials: the base material and the multi-material that holds one
// sub-material per slot.
#pragma once

#include <vector>

#include "host/reference.h"
#include "host/texmap.h"

class Mtl : public ReferenceTarget {
public:
    SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }
    const MSTR& GetName() const { return name_; }
    void SetName(const MSTR& name) { name_ = name; }
    virtual int NumSubMtls() { return 0; }
    virtual Mtl* GetSubMtl(int) { return nullptr; }
    virtual void SetSubMtl(int, Mtl*) {}
    // Map slots: a material names each slot and may hold a texmap in it.
    virtual int NumSubTexmaps() { return 0; }
    virtual Texmap* GetSubTexmap(int) { return nullptr; }
    virtual void SetSubTexmap(int, Texmap*) {}
    virtual MSTR GetSubTexmapSlotName(int) { return MSTR(); }

private:
    MSTR name_;
};

// Its sub-materials are its references, one per slot.
class MultiMtl : public Mtl {
public:
    Class_ID ClassID() override { return Class_ID(MULTI_CLASS_ID, 0); }
    void GetClassName(MSTR& s) override { s = L"Multi/Sub-Object"; }
    // Slots dropped by shrinking release their materials.
    virtual void SetNumSubMtls(int n);
    int NumSubMtls() override { return static_cast<int>(subs_.size()); }
    Mtl* GetSubMtl(int i) override;
    void SetSubMtl(int i, Mtl* m) override { ReplaceReference(i, m); }
    // A new multi-material of the same name whose sub-materials are remap's
    // clones of these.
    ReferenceTarget* Clone(RemapDir& remap) override;

    int NumRefs() override { return NumSubMtls(); }
    RefTargetHandle GetReference(int i) override { return GetSubMtl(i); }

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    std::vector<Mtl*> subs_;
};

MultiMtl* NewDefaultMultiMtl();
