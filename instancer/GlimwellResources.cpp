/*
 * The module handle is kept in a file-local static set on attach, and table strings load into one
 * static buffer of 256 wide characters.
 */
#include "instancer/GlimwellResources.h"

#include "host_sdk.h"

namespace Cobblane {

namespace {

HINSTANCE moduleHandle = nullptr;
wchar_t stringBuffer[256];

}  // namespace

void AttachGlimwellModule(HINSTANCE module) {
    MaxSDK::Util::UseLanguagePackLocale(module);
    moduleHandle = module;
    DisableThreadLibraryCalls(module);
}

HINSTANCE GlimwellModuleHandle() { return moduleHandle; }

const wchar_t* LoadGlimwellString(int id) {
    if (!moduleHandle) return nullptr;
    // A zero count means missing or empty.
    if (LoadStringW(moduleHandle, static_cast<UINT>(id), stringBuffer, 256) == 0) return nullptr;
    return stringBuffer;
}

}  // namespace Cobblane
