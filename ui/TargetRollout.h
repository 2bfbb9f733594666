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
// The target button: starts picking the edited object's target in the
// viewports, or, while picking, stops. Nothing without an object or while the
// host's time lies outside the object's validity.
void TogglePickTargetMode(HWND rollout);
// Enables or disables the target button while the rollout is open; the
// caller remembers the flag for the next opening.
void EnableTargetPickButton(bool enable);

}  // namespace Cobblane
