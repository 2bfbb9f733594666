// Preset files: XML documents of groups with their parameters and model-set
// choices, and the two generation options.
#pragma once

#include <string>

#include "settings/PluginConfig.h"
#include "settings/Preset.h"

namespace Cobblane {

// Appends one preset per "*.xml" file of folder (which ends in a separator),
// named after the file (extension included), in the order of the file search.
// A file that cannot be read still adds a preset of its name, with no groups.
// Returns true.
bool ScanPresetFolder(PluginConfig& config, const std::wstring& folder);

// Reads the file at path into preset, which is first reset to a preset named
// name with no groups and both options on. New groups start from config's
// group defaults and library sets. Parts of the file that cannot be used are
// skipped or leave their default. Returns false when the file is missing,
// unreadable or not XML (preset then stays empty).
bool ReadPresetFile(const PluginConfig& config, const std::wstring& name, const std::wstring& path,
                    Preset& preset);
// The same with the process-wide configuration.
bool ReadPresetFile(const std::wstring& name, const std::wstring& path, Preset& preset);

// Writes preset's groups and options to the file at path, replacing it (the
// preset's name is not written). Returns whether the file was opened, printed
// and closed without error.
bool WritePresetFile(const Preset& preset, const std::wstring& path);

}  // namespace Cobblane
