// What every rollout shares: tooltips, pixel metrics for the screen's
// density, scrolling of the custom list windows and the mouse wheel, and the
// mouse messages handed to the host so the user can drag the panel.
#pragma once

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

// A tooltip window of its own for one control of the dialog; the dialog's
// destruction destroys it.
HWND AddTooltip(HWND dialog, HWND control, const wchar_t* text);
// Sets the tooltip of a custom edit; nothing for a window that is not one.
void SetCustEditTooltip(HWND edit, const wchar_t* text);
// The spinner's tooltip and the same on the dialog's edit editId linked to it.
void SetSpinnerTooltip(HWND dialog, ISpinnerControl* spinner, const wchar_t* text, int editId);

// A 96-dpi pixel metric for the window's screen: trunc(pixels x dpi / 96),
// the ratio computed in float. Rollouts pass each metric through it once,
// when they open.
int ScaleForDpi(HWND window, int pixels);
// The check box and icon size: trunc(11 x dpi / 96) + 1 (12 at 96 dpi).
int IconSizeForDpi(HWND window);

// A list window's wheel accumulator: the part of a step not scrolled yet
// and when the wheel last turned.
struct WheelState {
    int remainder = 0;
    DWORD lastTime = 0;
};
// Pixels to scroll for a wheel delta (negative for a forward turn), adding
// up partial notches; a pause of over 20 double-click times or a change of
// direction starts over.
int AccumulateWheelDelta(int delta, UINT page, WheelState& state);

// WM_VSCROLL and WM_MOUSEWHEEL of a list window whose contents are offset by
// position pixels. Both keep position equal to the scroll bar's position, so
// the two never drift apart, and scroll the children by the change.
void HandleVScroll(HWND window, WPARAM code, int& position);
void HandleMouseWheel(HWND window, int delta, int& position, WheelState& state);

// Whether a dialog's button is BST_CHECKED, and setting it so or unchecked.
bool IsTicked(HWND dialog, int id);
void SetTicked(HWND dialog, int id, bool ticked);

// Passes a mouse move, button press or release to the host's rollup mouse
// handler; true for those three messages, false for every other.
bool ForwardRolloutMouse(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Cobblane
