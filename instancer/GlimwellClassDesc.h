// The class descriptor of the instancer's scene object. The host creates the
// object by class ID at render time; users never see the class.
#pragma once

#include "host_sdk.h"

class GlimwellClassDesc : public ClassDesc2 {
public:
    int IsPublic() override { return 0; }
    // A new object on the host's heap; null when the heap yields nothing.
    void* Create(BOOL loading = FALSE) override;
    const MCHAR* ClassName() override;
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() override;
    const MCHAR* Category() override;
    const MCHAR* InternalName() override { return L"Glimwell"; }
    HINSTANCE HInstance() override;
};

namespace Cobblane {

// The one descriptor, made on the first call.
GlimwellClassDesc* GetGlimwellClassDesc();

}  // namespace Cobblane
