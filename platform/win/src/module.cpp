#include "win/module.h"

#include <algorithm>

#include "cursor_file.h"
#include "resource_script.h"
#include "win/window_table.h"
#include "win_state.h"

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

namespace WinStandIn {

HINSTANCE RegisterModule(const std::string& name, const std::string& resourceScript) {
    auto record = std::make_unique<ModuleRecord>();
    record->name = name;
    ReadStringTables(resourceScript, record->strings);
    ReadDialogTemplates(resourceScript, record->dialogs);
    ReadCursorFiles(resourceScript, record->cursors);
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().modules.push_back(std::move(record));
    return reinterpret_cast<HINSTANCE>(Win().modules.back().get());
}

void UnregisterModule(HINSTANCE module) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto& list = Win().modules;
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
        file = it->second;
    }
    return DecodeCursorFile(file, image);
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
