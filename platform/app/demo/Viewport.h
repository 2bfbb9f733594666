// The session's viewport: a top view over the terrain, in which the user
// picks the scatter object's target with the mouse.
#pragma once

#include "HostSession.h"

namespace demo {

// Opens the "Top" viewport looking straight down on the whole terrain.
bool OpenViewport(HostSession& session);
// Presses the Target Mesh rollout's pick button and clicks the terrain in the
// viewport; checks that the object took it as its target.
bool PickTarget(HostSession& session);

}  // namespace demo
