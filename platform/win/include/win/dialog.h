// Dialogs from the dialog templates of a module's resource script.
//
// To open one in a test: register the module with its script
// (WinStandIn::RegisterModule), make a scripted user that says what to click
// (Driver::ScriptedUser of platform/app/driver, or a WinStandIn::ScriptedUser
// of your own), then call DialogBoxParamW as the product does. The loop
// asks the user to act whenever it has nothing to serve; the test environment
// (cobblane_win_testenv) turns a dialog that nothing ends into a failed test.
#pragma once

#include "win/message_box.h"
#include "win/types.h"
#include "win/window.h"

using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// A resource id passed where a resource name is expected.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id));
}

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// The high word of DM_GETDEFID's answer when it names a default button.
constexpr WORD DC_HASDEFID = 0x534B;

// Offsets of the dialog window's own extra bytes.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;

constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_CENTER = 0x0800;

// Runs the template as a modal dialog owned by owner (disabled meanwhile):
// WM_INITDIALOG with param, then a loop that serves messages sent from other
// threads, then posted ones, then the scripted user, until EndDialog. Returns
// EndDialog's result; -1 when the module has no such template, the owner is
// not a live window, or the watchdog ends a dialog that nothing can end.
INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
// A modeless dialog: created and initialised, then returned. Null on failure.
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM param);
// Ends a modal dialog's loop with result; the loop then destroys the dialog.
// FALSE when the window is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The child of the dialog with that control id; null for none.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxChars);
