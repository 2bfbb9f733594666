#include "instancer/GlimwellClassDesc.h"

#include "instancer/Glimwell.h"
#include "instancer/GlimwellResources.h"

void* GlimwellClassDesc::Create(BOOL) {
    // The host reads the result as an Animatable.
    return static_cast<Animatable*>(new (std::nothrow) Cobblane::Glimwell());
}

const MCHAR* GlimwellClassDesc::ClassName() { return Cobblane::LoadGlimwellString(3); }

Class_ID GlimwellClassDesc::ClassID() { return GLIMWELL_CLASS_ID(); }

const MCHAR* GlimwellClassDesc::Category() { return Cobblane::LoadGlimwellString(2); }

HINSTANCE GlimwellClassDesc::HInstance() { return Cobblane::GlimwellModuleHandle(); }

namespace Cobblane {

GlimwellClassDesc* GetGlimwellClassDesc() {
    // Made once even with concurrent first calls; destroyed at process exit.
    static GlimwellClassDesc desc;
    return &desc;
}

}  // namespace Cobblane
