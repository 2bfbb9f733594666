// The Active Group Parameters rollout: the active group's name as a bold
// title, its three texture rules, scale and distance ranges, sample limit,
// seed and orientation rule. The controls are a live copy: the group changes
// only when the object asks for the controls to be stored into it.
#pragma once

#include <string>

#include "win_api.h"

namespace Cobblane {

struct Group;

INT_PTR CALLBACK ParametersRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// True from the rollout's WM_INITDIALOG until its WM_DESTROY.
bool ParametersRolloutOpen();
// Copies the controls into group. Nothing while the rollout is closed or
// its controls show no group, without an edited object, for a null group,
// or when a spinner is missing.
void StoreGroupControls(Group* group);
// Shows group in the controls, with the edited object's texture slots in the
// combo boxes; a frozen group is shown with every control disabled. A null
// group shows none: an empty title over disabled controls. Nothing while
// the rollout is closed, without an edited object or when a spinner is
// missing.
void LoadGroupControls(const Group* group);
// Enables or disables every control, the texture and direction rules applied
// to what is enabled. Nothing while the rollout is closed.
void EnableGroupControls(bool enable);
// The title shows name; nothing while the rollout is closed.
void ShowGroupTitle(const std::wstring& name);

}  // namespace Cobblane
