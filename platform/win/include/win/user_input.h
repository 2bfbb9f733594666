// The user at the keyboard and mouse, for tests and the host application's
// scripted user: input, the hook a modal loop asks when it is idle, and the
// watchdog that turns a wait nobody will end into a failed test.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "win/file_dialogs.h"
#include "win/types.h"
#include "win/win_system.h"

namespace WinStandIn {

// A click on a control as a user makes it: nothing happens (false) unless the
// control, its ancestors and its top-level window are visible and enabled.
// A button then handles BM_CLICK (auto check boxes and radio buttons change
// their check) and sends WM_COMMAND BN_CLICKED to its parent.
bool Click(HWND control);
// Enter or Escape in a dialog, by the dialog manager's rules: Enter gives the
// default button's WM_COMMAND only while that button is enabled; Escape gives
// IDCANCEL. False when the key did nothing.
bool PressKey(HWND dialog, UINT virtualKey);
// The close box of a window's caption: WM_SYSCOMMAND SC_CLOSE.
void PressCloseBox(HWND window);
// A left button press and release at a point of the window's client area:
// the ancestors get WM_PARENTNOTIFY first (unless WS_EX_NOPARENTNOTIFY stops
// it), then the window WM_LBUTTONDOWN and WM_LBUTTONUP. False (nothing sent)
// unless the window, its ancestors and its top-level window are visible and
// enabled.
bool MouseClick(HWND window, POINT clientPoint);
// A wheel turn over the window (delta in WHEEL_DELTA units of 120 per notch).
void TurnWheel(HWND window, int delta);
// The user on a window's vertical scroll bar: an arrow or the trough (code
// SB_LINEUP ... SB_PAGEDOWN) sends WM_VSCROLL with the code, then
// SB_ENDSCROLL; dragging the thumb to a position sends SB_THUMBTRACK (the
// track position set to it) and SB_THUMBPOSITION, then SB_ENDSCROLL. False
// when the window shows no vertical scroll bar or takes no input.
bool PressScrollBar(HWND window, WORD code);
bool DragScrollThumb(HWND window, int position);
// Picking item index of a combo box's list: the selection moves there and the
// parent gets WM_COMMAND CBN_SELCHANGE. False, changing nothing, when the
// combo box takes no input or has no such item.
bool ChooseComboItem(HWND comboBox, int index);
// Typing into the focused control: one WM_CHAR per character, after giving
// the window the focus. False when it cannot take the focus.
bool Type(HWND window, const std::wstring& text);

// What the user does while a modal loop waits. Act runs on the loop's thread
// when it has no message to serve; it returns true when it did something.
// AnswerMessageBox returns the button pressed, or 0 to leave the box to the
// queued answers; AnswerFileDialog likewise.
class ScriptedUser {
public:
    virtual ~ScriptedUser() = default;
    virtual bool Act(HWND modalWindow) = 0;
    virtual int AnswerMessageBox(const MessageBoxRecord& box) = 0;
    // A file dialog: IDOK with the chosen path in path, IDCANCEL, or 0 to
    // leave the dialog to the queued answers. Asked again when the dialog
    // refuses the path.
    virtual int AnswerFileDialog(const FileDialogRecord& dialog, std::wstring& path) {
        (void)dialog;
        (void)path;
        return 0;
    }
};
// Null removes the hook. Returns once no call uses the previous user, so it
// may then be destroyed; never call it from inside the user's own calls.
void SetScriptedUser(ScriptedUser* user);

// The longest a thread waits for another thread's answer, or a modal loop
// for anything to happen. Default 10 seconds.
void SetWatchdogTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds WatchdogTimeout();
// Settings of the stand-in's system: the clock (GetTickCount), the screen's
// pixels per inch, the wheel's scroll lines (unavailable: the query fails).
void AdvanceClock(DWORD milliseconds);
void SetPixelsPerInch(int pixelsPerInch);
void SetWheelScrollLines(UINT lines, bool available = true);

// Called (on the waiting thread) when the watchdog fires; the default prints
// the reason and aborts. The test environment turns it into a test failure.
void SetWatchdogHandler(std::function<void(const std::string& reason)> handler);

}  // namespace WinStandIn
