#include "ui/FileDialogs.h"

#include <vector>

#include "host_sdk.h"

namespace Cobblane {

namespace {

// The longest path the system takes, with its terminator: a buffer of the
// classic 260 characters would turn a longer choice into a failure that
// looks like a cancel.
constexpr DWORD kPathBufferSize = 32768;

}  // namespace

bool AskForFileName(bool save, const wchar_t* filters, const wchar_t* title, DWORD flags,
                    std::wstring& path) {
    std::vector<wchar_t> buffer(kPathBufferSize, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filters;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    ofn.lpfnHook = MaxSDK::MinimalMaxFileOpenHookProc;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return false;
    path.assign(buffer.data());
    return true;
}

std::wstring WithExtension(const std::wstring& path, const std::wstring& extension) {
    const size_t n = extension.size();
    if (path.size() >= n && path.compare(path.size() - n, n, extension) == 0) return path;
    return path + extension;
}

}  // namespace Cobblane
