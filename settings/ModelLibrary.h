// The model-library files of the install folder: the library sets and the
// model-source images.
#pragma once

#include <tinyxml2.h>

#include <string>

#include "settings/PluginConfig.h"

namespace Cobblane {

// Reads every "*.xml" file of folder (which ends in a separator) in the order
// the file search gives them, going on past files that fail. Returns false
// when the folder holds no such file.
bool ScanModelLibrary(PluginConfig& config, const std::wstring& folder);

// Reads one library file: after an optional first node that is not one of
// them, a run of "icons" and "models" elements. Stops at the first entry that
// fails and keeps what was read before it; returns whether the whole file read.
bool ReadLibraryFile(PluginConfig& config, const std::wstring& path);

// Sets the model-source image paths named by the children of icons to folder +
// text. Returns false at a child whose name is not an image name.
bool ReadSourceImages(PluginConfig& config, const std::wstring& folder,
                      const tinyxml2::XMLElement& icons);

// Appends one library set per "set" child of models. Returns false at a child
// that is not "set", or at a set with a child that is not "model" (that set is
// dropped).
bool ReadLibrarySets(PluginConfig& config, const std::wstring& folder,
                     const tinyxml2::XMLElement& models);

}  // namespace Cobblane
