// The defaults file: an XML file that overrides the built-in group defaults.
#pragma once

#include <string>

#include "settings/PluginConfig.h"

namespace Cobblane {

// Reads the file at path into config.groupDefaults. Returns false when the file
// has no usable root or holds an element whose name is not a defaults keyword;
// the elements before that one have taken effect. A number that does not parse
// or is out of its field's range leaves the field as it was.
bool ReadDefaultsFile(PluginConfig& config, const std::wstring& path);

}  // namespace Cobblane
