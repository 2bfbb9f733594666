// The module's entry point and the six exports through which the host
// discovers, versions, initialises and shuts down the plug-in. Built into the
// module only; everything they call lives in the static library.
#include "host_sdk.h"
#include "object/ModuleResources.h"
#include "object/TessmoorClassDesc.h"
#include "settings/ConfigurationLoader.h"
#include "ui/InterfaceHooks.h"
#include "win_api.h"

#define COBBLANE_EXPORT extern "C" __attribute__((visibility("default")))

COBBLANE_EXPORT BOOL WINAPI DllMain(HINSTANCE module, ULONG reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Cobblane::AttachModule(module);
    return TRUE;
}

COBBLANE_EXPORT const wchar_t* LibDescription() { return Cobblane::LoadResourceString(1); }

COBBLANE_EXPORT int LibNumberClasses() { return 1; }

COBBLANE_EXPORT ClassDesc* LibClassDesc(int i) {
    return i == 0 ? Cobblane::GetTessmoorClassDesc() : nullptr;
}

// The 2020 host's plug-in version: release 22000, API 55, SDK revision 0.
COBBLANE_EXPORT ULONG LibVersion() { return 0x55F03700; }

// Configuration problems stay silent: the built-in defaults and whatever was
// read before the failure remain.
COBBLANE_EXPORT int LibInitialize() {
    Cobblane::ReloadConfiguration();
    Cobblane::RegisterWindowClasses(Cobblane::ModuleHandle());
    return TRUE;
}

COBBLANE_EXPORT int LibShutdown() {
    Cobblane::ResetConfiguration();
    Cobblane::UnregisterWindowClasses(Cobblane::ModuleHandle());
    return TRUE;
}
