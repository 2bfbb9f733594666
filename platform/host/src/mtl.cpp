#include "host/mtl.h"

void MultiMtl::SetNumSubMtls(int n) {
    if (n < 0) n = 0;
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
