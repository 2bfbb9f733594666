// Modules (loaded libraries) and their string resources.
#pragma once

#include "win/types.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// Stops thread attach and detach calls of the module's entry point.
BOOL DisableThreadLibraryCalls(HMODULE module);

// Copies string id of the module into buffer, at most maxChars - 1 characters
// and a terminator; returns the number of characters copied, 0 when the module
// or the string is unknown.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int maxChars);
