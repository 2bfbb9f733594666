/*
 * Emulates FindFirstFileW, FindNextFileW and FindClose over std::filesystem. The first call lists
 * the folder once, keeps the matching names sorted in a heap Search, and returns that Search's
 * address as the handle. A shared set of live searches, guarded by searchesMutex, lets the next
 * and close calls reject handles they did not issue or have already closed.
 */
#include "win/findfile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "win/wide_text.h"
#include "win/path.h"

namespace {

struct Found {
    std::wstring name;
    bool folder;
};

struct Search {
    std::vector<Found> entries;
    size_t next = 0;
};

std::mutex searchesMutex;
std::set<Search*> searches;

wchar_t FoldAscii(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// "*" matches any run, "?" exactly one character; letters fold over ASCII.
bool Matches(const std::wstring& pattern, const std::wstring& name) {
    // Wildcard match with one backtrack point. On a mismatch after a '*', the star takes one more
    // name character and matching resumes. For "*.TXT" against "a.txt", the star first takes
    // nothing, fails at 'a', then grows by one until ".txt" matches.
    size_t p = 0, n = 0, starP = std::wstring::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == L'?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

void Fill(const Found& found, WIN32_FIND_DATAW* data) {
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = found.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    std::copy(found.name.begin(), found.name.end(), data->cFileName);
    data->cFileName[found.name.size()] = L'\0';
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (pattern == nullptr || data == nullptr) return INVALID_HANDLE_VALUE;
    const std::wstring full = pattern;
    const size_t split = full.find_last_of(L"\\/");
    // The folder keeps its trailing separator. With no separator, the current folder is searched
    // and the whole pattern is matched against names.
    const std::wstring folder = split == std::wstring::npos ? L"." : full.substr(0, split + 1);
    const std::wstring namePattern = split == std::wstring::npos ? full : full.substr(split + 1);

    auto search = std::make_unique<Search>();
    std::error_code error;
    const std::filesystem::path native(NativePath(WinStandIn::WideToUtf8(folder)));
    // A folder that cannot be listed sets error and ends the loop with no entries.
    for (std::filesystem::directory_iterator it(native, error), end; !error && it != end;
         it.increment(error)) {
        const std::wstring name = WinStandIn::Utf8ToWide(it->path().filename().string());
        // Names that do not fit the record are not reported.
        if (name.size() >= MAX_PATH || !Matches(namePattern, name)) continue;
        std::error_code kindError;
        search->entries.push_back({name, it->is_directory(kindError)});
    }
    // With no match, the unique_ptr frees the Search and nothing is registered.
    if (search->entries.empty()) return INVALID_HANDLE_VALUE;
    // The real file system returns its own order; a sorted one keeps runs reproducible.
    std::sort(search->entries.begin(), search->entries.end(),
              [](const Found& a, const Found& b) { return a.name < b.name; });
    Fill(search->entries[0], data);
    search->next = 1;
    std::lock_guard<std::mutex> lock(searchesMutex);
    Search* handle = search.release();
    searches.insert(handle);
    return handle;
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
    std::lock_guard<std::mutex> lock(searchesMutex);
    auto* search = static_cast<Search*>(handle);
    if (data == nullptr || searches.count(search) == 0 || search->next >= search->entries.size())
        return FALSE;
    // Entries are a snapshot taken by FindFirstFileW, so later changes to the folder are not seen.
    Fill(search->entries[search->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    std::lock_guard<std::mutex> lock(searchesMutex);
    auto* search = static_cast<Search*>(handle);
    if (searches.erase(search) == 0) return FALSE;
    delete search;
    return TRUE;
}
