/*
 * Keeps an in-memory registry: a map from root and lower-cased subkey path to that key's values,
 * keyed by lower-cased name, all under one mutex. RegOpenKeyExW opens only keys already created
 * through the WinStandIn setters, handing out heap OpenKey objects whose addresses are tracked in
 * open, so RegQueryValueExW and RegCloseKey reject handles not in that set. An open key holds its
 * path rather than the map entry, so each query sees the values as they are at that moment.
 */
#include "win/registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "win/registry_control.h"

namespace {

// Bytes are kept exactly as given; type defaults to REG_NONE.
struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Key names and value names are case-insensitive over ASCII, as on Windows.
std::wstring Fold(const std::wstring& text) {
    std::wstring out = text;
    for (auto& c : out) {
        // Only A to Z are lowered, so names differing only in non-ASCII case stay distinct.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

// Ordered by root, then folded subkey, for use as a map key.
struct KeyPath {
    uintptr_t root;
    std::wstring subKey;
    bool operator<(const KeyPath& b) const {
        return root != b.root ? root < b.root : subKey < b.subKey;
    }
};

struct OpenKey {
    KeyPath path;
};

struct Registry {
    std::mutex mutex;
    std::map<KeyPath, std::map<std::wstring, Value>> keys;
    std::set<OpenKey*> open;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Only these three roots are accepted; an opened key cannot serve as a root, so every subkey is a
// full path from one.
bool IsRoot(HKEY key) {
    const auto k = reinterpret_cast<uintptr_t>(key);
    return k == reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT) ||
           k == reinterpret_cast<uintptr_t>(HKEY_CURRENT_USER) ||
           k == reinterpret_cast<uintptr_t>(HKEY_LOCAL_MACHINE);
}

KeyPath PathOf(HKEY root, const std::wstring& subKey) {
    return {reinterpret_cast<uintptr_t>(root), Fold(subKey)};
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (result == nullptr || !IsRoot(root)) return ERROR_INVALID_PARAMETER;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // A null subKey names the root's empty path, which exists only if created with an empty
    // subkey.
    const KeyPath path = PathOf(root, subKey ? subKey : L"");
    if (registry.keys.find(path) == registry.keys.end()) {
        *result = nullptr;
        return ERROR_FILE_NOT_FOUND;
    }
    auto* key = new OpenKey{path};
    registry.open.insert(key);
    *result = reinterpret_cast<HKEY>(key);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data,
                         DWORD* dataSize) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (registry.open.count(open) == 0) return ERROR_INVALID_HANDLE;
    // Data without a size is refused; with neither, only the type is reported.
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    const auto keyIt = registry.keys.find(open->path);
    if (keyIt == registry.keys.end()) return ERROR_FILE_NOT_FOUND;
    const auto valueIt = keyIt->second.find(Fold(valueName ? valueName : L""));
    if (valueIt == keyIt->second.end()) return ERROR_FILE_NOT_FOUND;
    const Value& value = valueIt->second;
    if (type != nullptr) *type = value.type;
    const auto size = static_cast<DWORD>(value.bytes.size());
    if (data == nullptr) {
        if (dataSize != nullptr) *dataSize = size;
        return ERROR_SUCCESS;
    }
    // A short buffer gets nothing copied: a 12-byte value with *dataSize 8 sets it to 12 and
    // returns ERROR_MORE_DATA.
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (size > 0) std::memcpy(data, value.bytes.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    // Membership is checked by the erase, so closing a handle twice returns ERROR_INVALID_HANDLE
    // on the second call and deletes nothing.
    if (registry.open.erase(open) == 0) return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

namespace WinStandIn {

void SetRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                      DWORD type, const std::vector<BYTE>& bytes) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Creates the key when missing and replaces any value of the same folded name.
    registry.keys[PathOf(root, subKey)][Fold(valueName)] = Value{type, bytes};
}

void SetRegistryString(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                       const std::wstring& text) {
    SetRegistryValue(root, subKey, valueName, REG_SZ, Utf16LeBytes(text));
}

void DeleteRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto keyIt = registry.keys.find(PathOf(root, subKey));
    if (keyIt != registry.keys.end()) keyIt->second.erase(Fold(valueName));
}

void CreateRegistryKey(HKEY root, const std::wstring& subKey) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // operator[] creates an empty key, so it can be opened before holding any value.
    registry.keys[PathOf(root, subKey)];
}

void ClearRegistry() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Open handles stay in the set, but their queries return ERROR_FILE_NOT_FOUND until the key is
    // created again.
    registry.keys.clear();
}

// Encodes each wchar_t as UTF-16LE, splitting values from 0x10000 into surrogate pairs: 0x1F600
// becomes D83D DE00. Values above 0x10FFFF become U+FFFD. A zero unit ends the bytes, so "ab"
// gives six.
std::vector<BYTE> Utf16LeBytes(const std::wstring& text) {
    std::vector<BYTE> bytes;
    auto put = [&bytes](uint32_t unit) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    };
    for (wchar_t w : text) {
        auto c = static_cast<uint32_t>(w);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    put(0);
    return bytes;
}

}  // namespace WinStandIn
