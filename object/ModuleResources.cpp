/*
 * Keeps the module handle the entry point hands over and reads the module's string table through
 * it; each string lands in one static buffer that the next load overwrites.
 */
#include "object/ModuleResources.h"

#include "host_sdk.h"

namespace Cobblane {

namespace {

HINSTANCE moduleHandle = nullptr;
// Shared by every LoadResourceString call; 256 characters include the terminator.
wchar_t stringBuffer[256];

}  // namespace

void AttachModule(HINSTANCE module) {
    MaxSDK::Util::UseLanguagePackLocale(module);
    moduleHandle = module;
    DisableThreadLibraryCalls(module);
}

HINSTANCE ModuleHandle() { return moduleHandle; }

const wchar_t* LoadResourceString(int id) {
    if (!moduleHandle) return nullptr;
    if (LoadStringW(moduleHandle, static_cast<UINT>(id), stringBuffer, 256) == 0) return nullptr;
    return stringBuffer;
}

}  // namespace Cobblane
