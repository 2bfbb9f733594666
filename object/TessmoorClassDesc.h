// The class descriptor through which the host creates scatter objects.
#pragma once

#include "host_sdk.h"

class TessmoorClassDesc : public ClassDesc2 {
public:
    int IsPublic() override { return 1; }
    // A new scatter object on the host's heap; null when the heap yields nothing.
    void* Create(BOOL loading = FALSE) override;
    const MCHAR* ClassName() override;
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() override;
    const MCHAR* Category() override;
    const MCHAR* InternalName() override { return L"Tessmoor"; }
    HINSTANCE HInstance() override;
};

namespace Cobblane {

// The one descriptor, made on the first call.
TessmoorClassDesc* GetTessmoorClassDesc();

}  // namespace Cobblane
