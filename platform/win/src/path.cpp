#include "win/path.h"

#include <filesystem>
#include <system_error>

#include "win/wide_text.h"

namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

// The one entry of folder whose name decodes to decoded; empty when there
// is none or more than one.
std::string ListedEntry(const std::filesystem::path& folder, const std::wstring& decoded) {
    std::string found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (WinStandIn::Utf8ToWide(name) != decoded) continue;
        if (!found.empty()) return std::string();
        found = name;
    }
    return found;
}

// Replaces each part that names nothing by the listed entry it stands for.
std::string ResolveListedNames(const std::string& native) {
    std::filesystem::path resolved;
    std::error_code error;
    for (const std::filesystem::path& part : std::filesystem::path(native)) {
        const std::string text = part.string();
        std::filesystem::path next = resolved / part;
        if (text.find(kReplacementUtf8) != std::string::npos &&
            !std::filesystem::exists(std::filesystem::symlink_status(next, error))) {
            const std::string entry = ListedEntry(resolved, WinStandIn::Utf8ToWide(text));
            if (!entry.empty()) next = resolved / entry;
        }
        resolved = std::move(next);
    }
    return resolved.string();
}

}  // namespace

std::string NativePath(const std::string& windowsPath) {
    std::string native = windowsPath;
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    if (native.find(kReplacementUtf8) == std::string::npos) return native;
    return ResolveListedNames(native);
}
