// The viewport shape file: lines "v x y z" (vertices) and "l a b" (segments
// between vertices counted from 1); every other line is passed over.
#pragma once

#include <string>

#include "settings/PluginConfig.h"

namespace Cobblane {

// Appends the file's vertices and segments to config.viewportShape. A missing
// file adds nothing. Segments that name a vertex the shape does not have once
// the file is read are dropped. Returns true.
bool ReadViewportShape(PluginConfig& config, const std::wstring& path);

}  // namespace Cobblane
