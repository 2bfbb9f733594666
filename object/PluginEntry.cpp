#include "PluginEntry.h"

#include "ConfigurationLoader.h"
#include "InterfaceHooks.h"
#include "TessmoorClassDesc.h"

#define COBBLANE_EXPORT __attribute__((visibility("default")))

namespace Cobblane {

namespace {

HINSTANCE moduleHandle = nullptr;
wchar_t stringBuffer[256];

}  // namespace

HINSTANCE ModuleHandle() { return moduleHandle; }

const wchar_t* LoadResourceString(int id) {
    if (!moduleHandle) return nullptr;
    if (LoadStringW(moduleHandle, static_cast<UINT>(id), stringBuffer, 256) == 0) return nullptr;
    return stringBuffer;
}

}  // namespace Cobblane

extern "C" {

COBBLANE_EXPORT BOOL WINAPI DllMain(HINSTANCE module, ULONG reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        MaxSDK::Util::UseLanguagePackLocale(module);
        Cobblane::moduleHandle = module;
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

COBBLANE_EXPORT const wchar_t* LibDescription() { return Cobblane::LoadResourceString(1); }

COBBLANE_EXPORT int LibNumberClasses() { return 1; }

COBBLANE_EXPORT ClassDesc* LibClassDesc(int i) { return i == 0 ? Cobblane::GetTessmoorClassDesc() : nullptr; }

// The 2020 host's plug-in version: release 22000, API 55, SDK revision 0.
COBBLANE_EXPORT ULONG LibVersion() { return 0x55F03700; }

// Configuration problems stay silent: the built-in defaults and whatever was
// read before the failure remain.
COBBLANE_EXPORT int LibInitialize() {
    Cobblane::ReloadConfiguration();
    Cobblane::RegisterWindowClasses(Cobblane::moduleHandle);
    return TRUE;
}

COBBLANE_EXPORT int LibShutdown() {
    Cobblane::ResetConfiguration();
    Cobblane::UnregisterWindowClasses(Cobblane::moduleHandle);
    return TRUE;
}

}  // extern "C"
