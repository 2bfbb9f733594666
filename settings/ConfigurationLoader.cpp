/*
 * Fills the shared PluginConfig from the install folder. It first reads that folder from the
 * registry, then walks the children of config.xml's plugin root and hands each one to the reader
 * its name selects. ReadInstallDir must succeed first, because every path given to a reader is the
 * install folder plus the element's text. ReloadConfiguration wraps LoadConfiguration with a reset
 * and records the outcome in loaded. The forms without a parameter run on PluginConfig::Get().
 */
#include "settings/ConfigurationLoader.h"

#include <vector>

#include "settings/DefaultsFile.h"
#include "settings/FileAccess.h"
#include "settings/ModelLibrary.h"
#include "settings/PresetFile.h"
#include "settings/TextUtilities.h"
#include "settings/ViewportShapeFile.h"
#include "win_api.h"

namespace Cobblane {

namespace {

// Counted in bytes, so the buffer holds at most 1024 UTF-16 units, counting any stored terminator.
constexpr DWORD kInstallDirBufferSize = 2048;

// Position matters: the i-th text names the icon stored at groupIcons[i], and the array's size
// keeps ReadGroupIcons' loop inside both.
constexpr ConfigText kIconTexts[kGroupIconCount] = {
    ConfigText::AddGroup,       ConfigText::CopyGroup,   ConfigText::MoveGroupUp,
    ConfigText::MoveGroupDown,  ConfigText::DeleteGroup, ConfigText::GroupVisible,
    ConfigText::GroupInvisible, ConfigText::GroupFrozen, ConfigText::GroupNonFrozen,
};

// A null node or a non-element (declaration, comment) gives false, so callers can pass a
// NextSibling() result without checking it first.
bool IsPluginElement(const tinyxml2::XMLNode* node) {
    const tinyxml2::XMLElement* element = node ? node->ToElement() : nullptr;
    return element && EqualsNoCase(ElementName(*element), Text(ConfigText::Plugin));
}

}  // namespace

bool ReadInstallDir(std::wstring& out) {
    out.clear();
    HKEY key = nullptr;
    // KEY_WOW64_64KEY reads the 64-bit registry view, whatever the bitness of the process.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallDirKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                      &key) != ERROR_SUCCESS) {
        return false;
    }
    BYTE buffer[kInstallDirBufferSize];
    // In-out: holds the buffer size going in and the bytes actually stored coming out. A larger
    // value makes the query fail, and the function then returns false.
    DWORD size = sizeof buffer;
    const LSTATUS status = RegQueryValueExW(key, kInstallDirValue, nullptr, nullptr, buffer, &size);
    RegCloseKey(key);
    // Under 2 bytes there is not even one UTF-16 unit. Example: "C:\A" stored with its terminator
    // is 10 bytes, which gives 5 units; the NUL is dropped, leaving 4.
    if (status != ERROR_SUCCESS || size > kInstallDirBufferSize || size < 2) return false;

    // Whole UTF-16LE units only; an odd last byte belongs to no unit.
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        // Low byte first: the bytes 0x43 0x00 give the unit 0x0043.
        units[i] = static_cast<char16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
    }
    // A stored value may or may not carry its terminator; only NUL units go.
    while (!units.empty() && units.back() == 0) units.pop_back();
    // The value held only NULs; out is still empty from the clear above.
    if (units.empty()) return false;
    // The trailing backslash lets callers append relative names from config.xml directly.
    out = Utf16ToWide(units.data(), units.size()) + L"\\";
    return true;
}

// The first icon text that matches wins. A repeated child overwrites the earlier path, and
// children with unknown names are passed over.
bool ReadGroupIcons(PluginConfig& config, const tinyxml2::XMLElement& icons) {
    for (const tinyxml2::XMLElement* child = icons.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::wstring name = ElementName(*child);
        for (int i = 0; i < kGroupIconCount; ++i) {
            if (EqualsNoCase(name, Text(kIconTexts[i]))) {
                config.groupIcons[static_cast<size_t>(i)] = config.installDir + ElementText(*child);
                break;
            }
        }
    }
    return true;
}

// Only the library sets, the presets and the viewport shape are reset here; group icons and group
// defaults keep their values until an element overwrites them.
bool LoadConfiguration(PluginConfig& config) {
    config.librarySets.clear();
    config.presets.clear();
    config.viewportShape = ViewportShape();
    if (!ReadInstallDir(config.installDir)) return false;

    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The result is not checked: a file that is missing or does not parse leaves doc empty, so
    // FirstChild is null and the load fails below.
    LoadXmlDocument(doc, config.installDir + PluginConfig::kConfigFileName);
    const tinyxml2::XMLNode* root = doc.FirstChild();
    if (root == nullptr) return false;
    // Only one leading node is skipped; a second non-plugin node in front of the root makes the
    // load fail.
    if (!IsPluginElement(root)) {
        // A declaration may come first; the root must follow it.
        root = root->NextSibling();
        if (!IsPluginElement(root)) return false;
    }

    // Each reader sees what the elements before it produced, so the order of
    // the elements matters (presets take the defaults and library of their
    // moment).
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::wstring name = ElementName(*child);
        // Built for every child, even for elements that use no path.
        const std::wstring path = config.installDir + ElementText(*child);
        if (EqualsNoCase(name, Text(ConfigText::Icons))) {
            // The result is ignored; icons never stop the load.
            ReadGroupIcons(config, *child);
        } else if (EqualsNoCase(name, Text(ConfigText::ModelsFolder))) {
            if (!ScanModelLibrary(config, path)) return false;
        } else if (EqualsNoCase(name, Text(ConfigText::DefaultsConfig))) {
            if (!ReadDefaultsFile(config, path)) return false;
        } else if (EqualsNoCase(name, Text(ConfigText::PresetFolder))) {
            if (!ScanPresetFolder(config, path)) return false;
        } else if (EqualsNoCase(name, Text(ConfigText::ViewportShapeFile))) {
            // The result is ignored, so a bad viewport shape file does not fail the configuration.
            ReadViewportShape(config, path);
        }
    }
    return true;
}

bool ReloadConfiguration(PluginConfig& config) {
    // Called unconditionally before the load.
    config.ResetConfiguration();
    const bool ok = LoadConfiguration(config);
    // A failed reload leaves loaded false, even though entries read before the failure remain in
    // config.
    config.loaded = ok;
    return ok;
}

bool LoadConfiguration() { return LoadConfiguration(PluginConfig::Get()); }

bool ReloadConfiguration() { return ReloadConfiguration(PluginConfig::Get()); }

}  // namespace Cobblane
