#include "object/TessmoorClassDesc.h"

#include <cstring>

#include "object/ModuleResources.h"
#include "object/Tessmoor.h"

void* TessmoorClassDesc::Create(BOOL loading) {
    void* storage = Cobblane::Tessmoor::operator new(sizeof(Cobblane::Tessmoor), std::nothrow);
    if (!storage) return nullptr;
    std::memset(storage, 0, sizeof(Cobblane::Tessmoor));
    // The host reads the result as an Animatable.
    return static_cast<Animatable*>(new (storage) Cobblane::Tessmoor(loading != FALSE));
}

const MCHAR* TessmoorClassDesc::ClassName() { return Cobblane::LoadResourceString(3); }

Class_ID TessmoorClassDesc::ClassID() { return Cobblane::TESSMOOR_CLASS_ID(); }

const MCHAR* TessmoorClassDesc::Category() { return Cobblane::LoadResourceString(2); }

HINSTANCE TessmoorClassDesc::HInstance() { return Cobblane::ModuleHandle(); }

namespace Cobblane {

TessmoorClassDesc* GetTessmoorClassDesc() {
    // A function-local static: made once even with concurrent first calls, and
    // destroyed when the module is unloaded.
    static TessmoorClassDesc desc;
    return &desc;
}

}  // namespace Cobblane
