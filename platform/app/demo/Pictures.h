// The session's pictures: what the viewport shows of the scatter (a top view
// of the target with every displayed copy) and the command panel with the
// scatter object's rollouts, each drawn from the stand-in's real display and
// window state and written as a PNG file.
#pragma once

#include <string>

#include "HostSession.h"

namespace demo {

// Each writes its picture into session.outputDir (made when missing) and
// prints where, with what it shows. False, with the reason printed, when the
// picture cannot be drawn or written.
//
// viewport.png; false also when the viewport shows no copy although the
// object has samples.
bool WriteViewportPicture(HostSession& session);
// command-panel.png, the panel as it stands: closed rollouts show only their
// titles, so it is taken once the user has opened the rollouts they used.
bool WritePanelPicture(HostSession& session);

}  // namespace demo
