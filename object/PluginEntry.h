// The module's entry points and its string table.
#pragma once

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

// The module's own handle; null until the entry point has run.
HINSTANCE ModuleHandle();

// String id of the module's string table, in one buffer shared by every call:
// use or copy it before the next call. Null before the entry point has run and
// for a missing or empty string; longer strings are cut to 255 characters.
const wchar_t* LoadResourceString(int id);

}  // namespace Cobblane

// The six exports the host looks for, and the entry point it calls on loading.
extern "C" {
BOOL WINAPI DllMain(HINSTANCE module, ULONG reason, LPVOID reserved);
const wchar_t* LibDescription();
int LibNumberClasses();
ClassDesc* LibClassDesc(int i);
ULONG LibVersion();
int LibInitialize();
int LibShutdown();
}
