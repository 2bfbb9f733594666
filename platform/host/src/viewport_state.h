// What the viewports' redraw shares with the rest of the host stand-in.
#pragma once

#include "host/types.h"

// Draws every registered display callback into every viewport, pre-scene
// ones first, each kind by priority.
void DrawDisplayCallbacks(TimeValue t);
