// The instancer module's entry point and its six exports. Built into the
// module only; everything they call lives in the static library.
#include "instancer/GlimwellClassDesc.h"
#include "instancer/GlimwellResources.h"
#include "host_sdk.h"
#include "win_api.h"

#define COBBLANE_EXPORT extern "C" __attribute__((visibility("default")))

COBBLANE_EXPORT BOOL WINAPI DllMain(HINSTANCE module, ULONG reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Cobblane::AttachGlimwellModule(module);
    return TRUE;
}

// The string table has no description, so this is null.
COBBLANE_EXPORT const wchar_t* LibDescription() { return Cobblane::LoadGlimwellString(1); }

COBBLANE_EXPORT int LibNumberClasses() { return 1; }

COBBLANE_EXPORT ClassDesc* LibClassDesc(int i) {
    return i == 0 ? Cobblane::GetGlimwellClassDesc() : nullptr;
}

// The 2018 host's plug-in version.
COBBLANE_EXPORT ULONG LibVersion() { return 0x4E203200; }

COBBLANE_EXPORT int LibInitialize() { return TRUE; }

COBBLANE_EXPORT int LibShutdown() { return TRUE; }
