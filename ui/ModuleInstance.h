// The module the rollouts belong to: their window classes, dialog templates
// and tooltip windows are this module's.
#pragma once

#include "win_api.h"

namespace Cobblane {

void SetRolloutModule(HINSTANCE module);
// Null until the window classes are registered or the rollouts first added.
HINSTANCE RolloutModule();

}  // namespace Cobblane
