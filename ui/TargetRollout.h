// The Target Mesh rollout: the target node's name and the button that starts
// picking another one in the viewports.
#pragma once

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

INT_PTR CALLBACK TargetRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The name edit shows the node's name, or "No target selected..." for null;
// nothing while the rollout is closed.
void ShowTargetNodeName(INode* node);
// Enables or disables the target button while the rollout is open; the
// caller remembers the flag for the next opening.
void EnableTargetPickButton(bool enable);

}  // namespace Cobblane
