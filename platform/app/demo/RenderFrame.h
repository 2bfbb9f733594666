// The session's render: the user renders one frame of the scene with the
// Glimwell instancer loaded, as the renderer would.
#pragma once

#include "HostSession.h"

namespace demo {

// With the Glimwell module loaded, renders one frame on render thread 1 and
// checks each instance the renderer made against its sample: the present
// samples of visible groups whose model has a node (the session has no
// pending deletion), in group and sample order, each at its placement on the
// scatter object's node. Prints the count and the check; false when the
// module is not loaded, the render fails or a placement differs.
bool RenderFrame(HostSession& session);

}  // namespace demo
