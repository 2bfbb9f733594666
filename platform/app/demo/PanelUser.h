// What the demo's user finds in the command panel: a rollout by its title and
// the controls on it, by id or by class and text, as a user finds them by
// looking. Each lookup prints what it missed, so that a step can simply fail.
#pragma once

#include <string>
#include <vector>

#include "win_api.h"

namespace demo {

// The rollout page with that title; null, printed, when the panel has none.
HWND RolloutPage(const std::wstring& title);
// Opens the titled rollout by a click on its title when it is closed, as a
// user does before using its controls. False, printed, when it stays closed.
bool OpenRollout(const std::wstring& title);
// The control with that id on the titled rollout; null, printed, when missing.
HWND RolloutControl(const std::wstring& title, int id);
// Direct children of parent of the class, in creation order.
std::vector<HWND> ChildrenOfClass(HWND parent, const std::wstring& className);
// The first direct child of the class showing the text; null, printed, when
// there is none.
HWND ChildWithText(HWND parent, const std::wstring& className, const std::wstring& text);
// The text the window shows.
std::wstring TextOf(HWND window);
// Ticks or clears a check box by clicking it when it shows the other state.
bool SetChecked(HWND box, bool checked);
// Erases what the edit shows, types text and presses Enter, as a user
// replaces a value; false when the edit takes no typing.
bool TypeOver(HWND edit, const std::wstring& text);
// The window's top-left corner in parent's client space.
POINT TopLeftIn(HWND parent, HWND child);

}  // namespace demo
