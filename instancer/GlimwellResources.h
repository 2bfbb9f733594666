// The instancer module's handle and its string table.
#pragma once

#include "win_api.h"

namespace Cobblane {

// What the entry point does on process attach: applies the host's
// language-pack locale, keeps the handle and turns off thread notifications.
void AttachGlimwellModule(HINSTANCE module);

// The module's own handle; null until it is attached.
HINSTANCE GlimwellModuleHandle();

// String id of the module's string table, in one buffer shared by every call:
// use or copy it before the next call. Null before the module is attached and
// for a missing or empty string; longer strings are cut to 255 characters.
const wchar_t* LoadGlimwellString(int id);

}  // namespace Cobblane
