// The session's pictures: what the viewport shows of the scatter (a top view
// of the target with every displayed copy) and the command panel with the
// scatter object's rollouts, each drawn from the stand-in's real display and
// window state and written as a PNG file.
#pragma once

#include <string>

#include "HostSession.h"

namespace demo {

// Writes viewport.png and command-panel.png into session.outputDir (made when
// missing) and prints where, with what each shows. The command panel is
// pictured as it stands: the rollouts must be open. False, with the reason
// printed, when a picture cannot be drawn or written, or when the viewport
// shows no copy although the object has samples.
bool WritePictures(HostSession& session);

}  // namespace demo
