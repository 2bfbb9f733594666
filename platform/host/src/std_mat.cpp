#include "host/std_mat.h"

Texmap* StdMat::GetSubTexmap(int i) { return (i >= 0 && i < kMapSlots) ? maps_[i] : nullptr; }

void StdMat::SetReference(int i, RefTargetHandle target) {
    if (i >= 0 && i < kMapSlots) maps_[i] = dynamic_cast<Texmap*>(target);
}

StdMat* NewDefaultStdMat() { return new StdMat; }
