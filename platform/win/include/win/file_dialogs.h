// The system's side of the file dialogs: what the user is shown, what tests
// read back, and the answers of dialogs the scripted user leaves alone (not
// part of the Windows surface plug-in code sees).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace WinStandIn {

struct FileDialogRecord {
    bool save = false;
    HWND owner = nullptr;
    std::wstring title;
    // (description, pattern) pairs in order, and the one shown first (from 1).
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    DWORD filterIndex = 0;
    // The name first offered, the buffer's size and the default extension.
    std::wstring initialName;
    DWORD bufferSize = 0;
    std::wstring defaultExtension;
    std::wstring initialFolder;
    DWORD flags = 0;
    UINT_PTR(CALLBACK* hook)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    // Paths the dialog would not take (a missing file or folder, an
    // overwrite the user declined), then the path it returned (empty when
    // cancelled or failed).
    std::vector<std::wstring> refused;
    std::wstring chosen;
};

// Every file dialog shown since the last ClearFileDialogs, in order.
std::vector<FileDialogRecord> FileDialogs();
// Forgets the shown dialogs and the queued answers.
void ClearFileDialogs();
// The answer of the next file dialog the scripted user leaves alone: a path,
// or a cancel. Without one the dialog is cancelled.
void QueueFileDialogAnswer(const std::wstring& path);
void QueueFileDialogCancel();

}  // namespace WinStandIn
