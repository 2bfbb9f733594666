/*
 * Implements GetOpenFileNameW and GetSaveFileNameW without showing a window. ShowFileDialog
 * validates the OPENFILENAMEW and copies its fields into a FileDialogRecord. It then loops over
 * answers from AskUserForFile, or else from a queue of scripted answers, until a path is accepted,
 * a cancel arrives or kMaxRefusals paths are refused. An accepted path is written back into the
 * caller's buffers. Each call that passes validation appends its record to a shared list that
 * FileDialogs returns, and the error code is kept per thread for CommDlgExtendedError.
 */
#include "win/file_dialog.h"

#include <algorithm>
#include <cwchar>
#include <deque>
#include <filesystem>
#include <mutex>

#include "win/message_box.h"
#include "win/path.h"
#include "win/wide_text.h"
#include "win_state.h"

namespace {

// A queued answer: a path, or a cancel.
struct QueuedAnswer {
    bool cancel;
    std::wstring path;
};

struct FileDialogState {
    std::mutex lock;
    std::vector<WinStandIn::FileDialogRecord> shown;
    std::deque<QueuedAnswer> answers;
};

FileDialogState& Dialogs() {
    // Created on first use and never freed.
    static FileDialogState* state = new FileDialogState;
    return *state;
}

thread_local DWORD lastError = 0;

// A user who keeps giving paths the dialog refuses gives up after this many.
constexpr int kMaxRefusals = 100;

// The list is pairs of NUL-terminated strings ended by an empty one. For example,
// L"Text\0*.txt\0All\0*.*\0\0" gives two pairs.
std::vector<std::pair<std::wstring, std::wstring>> ReadFilters(LPCWSTR list) {
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    if (!list) return filters;
    for (const wchar_t* at = list; *at;) {
        std::wstring description = at;
        at += description.size() + 1;
        // A description without its pattern ends the list.
        if (!*at) break;
        std::wstring pattern = at;
        at += pattern.size() + 1;
        filters.emplace_back(std::move(description), std::move(pattern));
    }
    return filters;
}

std::filesystem::path Native(const std::wstring& path) {
    return std::filesystem::path(NativePath(WinStandIn::WideToUtf8(path)));
}

// This is the offset just past the last slash or backslash, or 0 when there is none. For example,
// L"C:\\a\\b.txt" gives 5.
size_t NameOffset(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// The extension's offset, or the path's length when the name has none.
size_t ExtensionOffset(const std::wstring& path) {
    const size_t dot = path.find_last_of(L'.');
    // A dot in a folder name is ignored. In L"a.d\\file" the dot sits at 1, before the name offset
    // 4, so the path counts as having no extension.
    return dot == std::wstring::npos || dot < NameOffset(path) ? path.size() : dot + 1;
}

// The user's next answer: true with a path, false for a cancel.
bool NextAnswer(const WinStandIn::FileDialogRecord& record, std::wstring& path) {
    // Any result other than IDOK or IDCANCEL falls through to the queued answers.
    const int answer = AskUserForFile(record, path);
    if (answer == IDOK) return true;
    if (answer == IDCANCEL) return false;
    FileDialogState& state = Dialogs();
    std::lock_guard<std::mutex> guard(state.lock);
    // An empty queue reads as a cancel, so a dialog with nothing left to answer ends instead of
    // looping.
    if (state.answers.empty()) return false;
    const QueuedAnswer queued = state.answers.front();
    state.answers.pop_front();
    path = queued.path;
    return !queued.cancel;
}

// True when the dialog would not take the path. An overwrite asks the user,
// as the dialog does.
bool Refuses(const WinStandIn::FileDialogRecord& record, const std::wstring& path) {
    std::error_code error;
    const std::filesystem::path native = Native(path);
    // A failed status check leaves exists false, so an unreadable path counts as missing.
    const bool exists = std::filesystem::is_regular_file(native, error);
    if ((record.flags & OFN_FILEMUSTEXIST) && !exists) return true;
    // OFN_FILEMUSTEXIST also brings in the folder check. A bare name with no folder part passes
    // it.
    if (record.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) {
        const std::filesystem::path folder = native.parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error)) return true;
    }
    if (record.save && (record.flags & OFN_OVERWRITEPROMPT) && exists) {
        const std::wstring question = path + L" already exists.\nDo you want to replace it?";
        // Only a Yes keeps the path. Any other answer refuses it, and the loop takes the next
        // answer.
        return MessageBoxW(record.owner, question.c_str(), record.title.c_str(),
                           MB_YESNO | MB_ICONWARNING) != IDYES;
    }
    return false;
}

BOOL ShowFileDialog(OPENFILENAMEW* ofn, bool save) {
    // Cleared on entry, so a success or a cancel reports 0.
    lastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        lastError = CDERR_NOHOOK;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        lastError = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    WinStandIn::FileDialogRecord record;
    record.save = save;
    record.owner = ofn->hwndOwner;
    record.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? L"Save As" : L"Open");
    record.filters = ReadFilters(ofn->lpstrFilter);
    record.filterIndex = ofn->nFilterIndex;
    record.initialName.assign(ofn->lpstrFile, std::wcslen(ofn->lpstrFile));
    record.bufferSize = ofn->nMaxFile;
    record.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : L"";
    record.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : L"";
    record.flags = ofn->Flags;
    record.hook = (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr;

    std::wstring path;
    bool chosen = false;
    // If every answer is refused, chosen stays false and the call returns FALSE with lastError 0,
    // the same as a cancel.
    for (int tries = 0; tries < kMaxRefusals; ++tries) {
        if (!NextAnswer(record, path)) break;
        // The extension is added only when the name has none, so "report" with L"txt" becomes
        // "report.txt". It is added before Refuses, so the checks see the final path.
        if (!record.defaultExtension.empty() && ExtensionOffset(path) == path.size())
            path += L"." + record.defaultExtension;
        if (!Refuses(record, path)) {
            chosen = true;
            break;
        }
        record.refused.push_back(path);
    }

    BOOL result = FALSE;
    // The + 1 counts the terminating NUL: a 10-character path needs nMaxFile of at least 11.
    if (chosen && path.size() + 1 > ofn->nMaxFile) {
        // As the real dialog does: the size needed instead of the path.
        ofn->lpstrFile[0] = static_cast<wchar_t>(std::min<size_t>(path.size() + 1, 0xFFFF));
        lastError = FNERR_BUFFERTOOSMALL;
    } else if (chosen) {
        path.copy(ofn->lpstrFile, path.size());
        ofn->lpstrFile[path.size()] = L'\0';
        ofn->nFileOffset = static_cast<WORD>(NameOffset(path));
        ofn->nFileExtension = static_cast<WORD>(ExtensionOffset(path));
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
            const std::wstring name = path.substr(NameOffset(path));
            // The file title is cut short to leave room for its NUL, whereas a too-small lpstrFile
            // fails the call.
            const size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
            name.copy(ofn->lpstrFileTitle, n);
            ofn->lpstrFileTitle[n] = L'\0';
        }
        record.chosen = path;
        result = TRUE;
    }
    // The record is kept whether the call chose a path, was cancelled or ran out of buffer.
    FileDialogState& state = Dialogs();
    std::lock_guard<std::mutex> guard(state.lock);
    state.shown.push_back(std::move(record));
    return result;
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return ShowFileDialog(ofn, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return ShowFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return lastError; }

namespace WinStandIn {

std::vector<FileDialogRecord> FileDialogs() {
    FileDialogState& state = Dialogs();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.shown;
}

// Also drops any queued answers not yet taken.
void ClearFileDialogs() {
    FileDialogState& state = Dialogs();
    std::lock_guard<std::mutex> guard(state.lock);
    state.shown.clear();
    state.answers.clear();
}

void QueueFileDialogAnswer(const std::wstring& path) {
    FileDialogState& state = Dialogs();
    std::lock_guard<std::mutex> guard(state.lock);
    // Answers are taken first in, first out, one for each prompt that AskUserForFile leaves
    // unanswered.
    state.answers.push_back({false, path});
}

void QueueFileDialogCancel() {
    FileDialogState& state = Dialogs();
    std::lock_guard<std::mutex> guard(state.lock);
    state.answers.push_back({true, {}});
}

}  // namespace WinStandIn
