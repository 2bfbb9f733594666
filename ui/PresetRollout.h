// The Presets rollout: the install folder's presets in a drop-down list that
// replaces the edited object's groups by the one picked, and Load and Save
// of preset files anywhere.
#pragma once

#include "win_api.h"

namespace Cobblane {

INT_PTR CALLBACK PresetRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Cobblane
