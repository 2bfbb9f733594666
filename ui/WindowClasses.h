// The window classes of the rollouts' custom list windows.
#pragma once

#include "win_api.h"

namespace Cobblane {

// The five classes in their fixed order; a class that fails to register is skipped.
void RegisterRolloutWindowClasses(HINSTANCE module);
void UnregisterRolloutWindowClasses(HINSTANCE module);

}  // namespace Cobblane
