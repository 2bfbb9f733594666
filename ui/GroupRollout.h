// The Groups rollout: the edited object's groups as a scrollable list of
// rows (enabled check box, visible eye, frozen frost, name) with Add, Copy,
// Up, Down and Remove under it. Clicking a row's name makes its group active.
#pragma once

#include "win_api.h"

namespace Cobblane {

INT_PTR CALLBACK GroupRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The list window's procedure; the only one that selects rows.
LRESULT CALLBACK GroupListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The frame bars around the active row only paint themselves; a press on one
// reaches the list through WM_PARENTNOTIFY in the list's own coordinates.
LRESULT CALLBACK GroupFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// True from the rollout's WM_INITDIALOG until its WM_DESTROY.
bool GroupRolloutOpen();
// Rebuilds every row from the edited object's groups; nothing while closed.
void RebuildGroupRows();
// Shows row's frozen state (icon, name edit enabled); nothing while closed
// or for a row out of range.
void ShowGroupRowFrozen(int row, bool frozen);
// Makes the row under a press at (x, y) of the list's client area active.
void SelectGroupRow(HWND list, int x, int y);
void RemoveGroupClicked();

}  // namespace Cobblane
