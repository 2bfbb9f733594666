/*
 * A multi-material keeps a resizable list of sub-material slots, and reference i is slot i.
 * Cloning copies the name and clones each sub-material through the remap.
 */
#include "host/mtl.h"

#include "host/remap_dir.h"

void MultiMtl::SetNumSubMtls(int n) {
    if (n < 0) n = 0;
    // Slots past the new size are released through ReplaceReference, from the top down, before the
    // list shrinks.
    for (int i = NumSubMtls() - 1; i >= n; --i) ReplaceReference(i, nullptr);
    subs_.resize(static_cast<size_t>(n), nullptr);
}

Mtl* MultiMtl::GetSubMtl(int i) {
    return (i >= 0 && i < NumSubMtls()) ? subs_[static_cast<size_t>(i)] : nullptr;
}

void MultiMtl::SetReference(int i, RefTargetHandle target) {
    if (i >= 0 && i < NumSubMtls()) subs_[static_cast<size_t>(i)] = dynamic_cast<Mtl*>(target);
}

MultiMtl* NewDefaultMultiMtl() { return new MultiMtl; }

ReferenceTarget* MultiMtl::Clone(RemapDir& remap) {
    auto* copy = new MultiMtl;
    copy->SetName(GetName());
    copy->SetNumSubMtls(NumSubMtls());
    for (int i = 0; i < NumSubMtls(); ++i)
        copy->SetSubMtl(i, static_cast<Mtl*>(remap.CloneRef(GetSubMtl(i))));
    BaseClone(this, copy, remap);
    return copy;
}
