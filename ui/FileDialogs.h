// The open and save file dialogs of the rollouts.
#pragma once

#include <string>

#include "win_api.h"

namespace Cobblane {

// Shows the system's open (save false) or save file dialog over the active
// window, with the host's hook, the given filters ("description\0pattern\0
// ...\0"), title and flags, and no name offered. True with the chosen path;
// false when the user cancels. Paths of any length the system allows are
// taken.
bool AskForFileName(bool save, const wchar_t* filters, const wchar_t* title, DWORD flags,
                    std::wstring& path);

// The path with the extension (".txt") appended unless it already ends in
// exactly that, letter case included.
std::wstring WithExtension(const std::wstring& path, const std::wstring& extension);

}  // namespace Cobblane
