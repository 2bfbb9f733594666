// A user at the mouse and keyboard outside modal dialogs: the test driver's
// clicks, typing, spinner arrows, wheel, scroll bar, resizing and closing.
#pragma once

#include <string>

#include "win_api.h"

namespace Driver {

// A press and release at a point of the window's client area, delivered as
// the system delivers it: to the topmost visible child under the point, down
// to the deepest; a disabled child leaves it to its parent, and static texts
// without SS_NOTIFY and group boxes let it through. False when the
// window itself takes no input.
bool ClickAt(HWND window, POINT clientPoint);
// A click on a button; check boxes and radio buttons change as users expect.
bool Click(HWND button);
// Typing into a control after giving it the focus ("\r" is Enter).
bool Type(HWND control, const std::wstring& text);
// Picks item index of a combo box's list.
bool Choose(HWND comboBox, int index);
// Picks the first item of a combo box with that text, as from its list.
// False when there is none or the combo box takes no input.
bool Select(HWND combo, const std::wstring& item);
// Clicks on a spinner's arrows (negative: down).
bool Spin(HWND spinner, int clicks);
// A click on a command-panel page's title bar: opens it when closed, closes
// it when open.
bool ClickRollupTitle(HWND page);
// A wheel turn over the window, in units of 120 per notch (positive: forward).
void Wheel(HWND window, int delta);
// The window's vertical scroll bar: an arrow or the trough, or its thumb dragged.
bool Scroll(HWND window, WORD code);
bool DragThumb(HWND window, int position);
// A new size, keeping the window's position.
bool Resize(HWND window, int width, int height);
// The close box of the window's caption.
void Close(HWND window);

}  // namespace Driver
