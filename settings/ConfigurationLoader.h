// Filling the configuration from the install folder named in the registry:
// config.xml and the files and folders it names.
#pragma once

#include <tinyxml2.h>

#include <string>

#include "settings/PluginConfig.h"

namespace Cobblane {

// The registry key and value that name the install folder.
inline constexpr const wchar_t* kInstallDirKey = L"Software\\Cobblane\\Cobblane 3DSDuv2020";
inline constexpr const wchar_t* kInstallDirValue = L"InstallDir";

// Reads the install folder from the registry, with one backslash appended.
// Trailing NUL units are dropped, never a character. Sets out to empty and
// returns false when the key or value is missing, the value is larger than
// 2048 bytes or holds no text.
bool ReadInstallDir(std::wstring& out);

// Sets the group-panel icon paths named by the children of icons to install
// folder + text; unknown children are passed over. Returns true.
bool ReadGroupIcons(PluginConfig& config, const tinyxml2::XMLElement& icons);

// Fills config from the install folder. The model library, the presets and
// the viewport shape are emptied first, so every load lists each entry once.
// Stops at a failing registry read, a config.xml without a "plugin" root, a
// models folder without library files, a failing defaults file or preset
// folder, and keeps what was read before it. Does not change loaded.
bool LoadConfiguration(PluginConfig& config);

// ResetConfiguration when loaded, then LoadConfiguration; loaded afterwards
// tells whether the load succeeded.
bool ReloadConfiguration(PluginConfig& config);

// The same on the process-wide configuration.
bool LoadConfiguration();
bool ReloadConfiguration();

}  // namespace Cobblane
