/*
 * Holds the module handle the rollouts load their resources from.
 */
#include "ui/ModuleInstance.h"

namespace Cobblane {

namespace {
HINSTANCE rolloutModule = nullptr;
}

void SetRolloutModule(HINSTANCE module) { rolloutModule = module; }
HINSTANCE RolloutModule() { return rolloutModule; }

}  // namespace Cobblane
