/*
 * Standard material with a fixed set of texture-map slots held as references, plus its creation
 * and cloning.
 */
#include "host/std_mat.h"

#include "host/remap_dir.h"

// Out-of-range slots read as empty.
Texmap* StdMat::GetSubTexmap(int i) { return (i >= 0 && i < kMapSlots) ? maps_[i] : nullptr; }

void StdMat::SetReference(int i, RefTargetHandle target) {
    // A target that is not a Texmap is stored as null.
    if (i >= 0 && i < kMapSlots) maps_[i] = dynamic_cast<Texmap*>(target);
}

StdMat* NewDefaultStdMat() { return new StdMat; }

ReferenceTarget* StdMat::Clone(RemapDir& remap) {
    auto* copy = new StdMat;
    copy->SetName(GetName());
    copy->diffuse_ = diffuse_;
    for (int i = 0; i < kMapSlots; ++i) copy->SetSubTexmap(i, maps_[i]);
    BaseClone(this, copy, remap);
    return copy;
}
