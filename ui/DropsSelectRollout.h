// The "Select Models" rollout: the active group's selected sets and models
// with their probabilities, and "Select..." that opens the model selection.
#pragma once

#include "win_api.h"

namespace Cobblane {

INT_PTR CALLBACK DropsSelectRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Refills the list from the edited object's active group; nothing while the
// rollout is closed.
void RefreshModelListBox();
// The "Select..." command: the model selection dialog over a working copy of
// the active group's sets, copied back on "Ok"; without an active group, an
// error box instead.
void RunModelSelection();

}  // namespace Cobblane
