// The session's save and reload: the user saves the scene after Generate,
// quits, starts the host again and opens the file.
#pragma once

#include "HostSession.h"

namespace demo {

// Saves the scene into a file in the temporary folder, closes the session
// (scene and module), loads the module again and opens the file into the
// fresh scene; the session then works on the loaded scatter object. Prints
// the file and whether the object's samples, deletion state and render
// hand-off came back the same; false when any differs or the file cannot be
// written or read.
bool SaveAndReload(HostSession& session);

}  // namespace demo
