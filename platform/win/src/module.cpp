/*
 * Keeps registered modules in Win().modules; the HINSTANCE handed out is the address of the
 * module's record, and FindModule maps a handle back by comparing addresses. RegisterModule reads
 * a resource script once to fill the module's strings, dialogs and cursor files, and the lookups
 * read them under the shared lock.
 */
#include "win/module.h"

#include <algorithm>

#include "cursor_file.h"
#include "file_bytes.h"
#include "resource_script.h"
#include "win/window_table.h"
#include "win_state.h"

// Caller must hold Win().lock; null for a handle never registered or since unregistered.
ModuleRecord* FindModule(HINSTANCE module) {
    for (auto& record : Win().modules)
        if (reinterpret_cast<HINSTANCE>(record.get()) == module) return record.get();
    return nullptr;
}

BOOL DisableThreadLibraryCalls(HMODULE module) {
    std::lock_guard<std::mutex> guard(Win().lock);
    ModuleRecord* record = FindModule(module);
    if (!record) return FALSE;
    record->threadCallsDisabled = true;
    return TRUE;
}

// Returns characters copied without the terminator, and empties the buffer first so each failure
// leaves an empty string. maxChars 5 with a 10-character string copies 4 and returns 4.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int maxChars) {
    if (!buffer || maxChars <= 0) return 0;
    buffer[0] = L'\0';
    std::lock_guard<std::mutex> guard(Win().lock);
    ModuleRecord* record = FindModule(module);
    if (!record) return 0;
    auto it = record->strings.find(id);
    if (it == record->strings.end()) return 0;
    const size_t n = std::min(it->second.size(), static_cast<size_t>(maxChars - 1));
    std::copy_n(it->second.data(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

namespace {

// One read of the script serves its string tables, dialogs and cursors.
void ReadResources(const std::string& path, ModuleRecord& record) {
    std::string script, error;
    if (!ReadFileBytes(path, script, error)) {
        record.resourceProblems.push_back(error);
        return;
    }
    const size_t slash = path.find_last_of('/');
    // The folder keeps its trailing slash for cursor file names; a path without '/' gives an empty
    // folder.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    ReadStringTables(script, record.strings);
    ReadDialogTemplates(script, record.dialogs);
    ReadCursorFiles(script, folder, record.cursors, record.resourceProblems);
}

}  // namespace

namespace WinStandIn {

HINSTANCE RegisterModule(const std::string& name, const std::string& resourceScript) {
    auto record = std::make_unique<ModuleRecord>();
    record->name = name;
    // The script is read before the lock is taken; a read failure lands in resourceProblems, not
    // in the return.
    if (!resourceScript.empty()) ReadResources(resourceScript, *record);
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().modules.push_back(std::move(record));
    return reinterpret_cast<HINSTANCE>(Win().modules.back().get());
}

void UnregisterModule(HINSTANCE module) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto& list = Win().modules;
    // Erasing destroys the record, so the old handle no longer matches any address.
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](const auto& r) { return reinterpret_cast<HINSTANCE>(r.get()) == module; }),
               list.end());
}

bool LoadCursorResource(HINSTANCE module, UINT id, CursorImage& image) {
    std::vector<uint8_t> file;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        ModuleRecord* record = FindModule(module);
        if (!record) return false;
        auto it = record->cursors.find(id);
        if (it == record->cursors.end()) return false;
        // The file bytes are copied so decoding runs outside the lock.
        file = it->second;
    }
    return DecodeCursorFile(file, image);
}

std::vector<std::string> ResourceProblems(HINSTANCE module) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const ModuleRecord* record = FindModule(module);
    return record ? record->resourceProblems : std::vector<std::string>();
}

size_t LiveModules() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return Win().modules.size();
}

bool ThreadLibraryCallsDisabled(HINSTANCE module) {
    std::lock_guard<std::mutex> guard(Win().lock);
    ModuleRecord* record = FindModule(module);
    return record && record->threadCallsDisabled;
}

}  // namespace WinStandIn
