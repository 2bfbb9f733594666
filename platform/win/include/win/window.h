// Windows, window messages and the default window procedure.
//
// Every window belongs to the thread that created it. SendMessageW to a
// window of another thread waits until that thread serves it (in a modal
// loop, or while it waits in a send of its own); a watchdog fails the test
// instead of waiting forever. Procedures always run without the stand-in's
// lock, so they may call back into any function here.
#pragma once

#include "win/types.h"
#include "win/window_class.h"

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
// While the user drags a border: wParam the edge (WMSZ_*), lParam the RECT*
// the window is about to take, which the procedure may change.
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_CLOSE = 0xF060;

constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;

// The id (LOWORD of wParam) a push button reports in WM_COMMAND when clicked.
constexpr WORD BN_CLICKED = 0;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr short WHEEL_DELTA = 120;

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// The class is looked up among the module's classes, then the built-in
// controls ("Button", "Static", "Edit", "msctls_progress32",
// "ComboBox", "ListBox"), then every
// module's. A child's menu argument is its control id. Null when the class is
// unknown, a child has no live parent, or WM_NCCREATE or WM_CREATE refuse.
// Child positions are in the parent's client coordinates, others on screen;
// CW_USEDEFAULT gives 0.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// WM_DESTROY to the window, then its children and owned windows are
// destroyed, then WM_NCDESTROY; afterwards the handle is invalid for good.
// FALSE for an invalid handle or a window of another thread.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// The parent of a child, the owner of a popup; null for none.
HWND GetParent(HWND window);

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queued for the window's thread; FALSE for an invalid handle.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Returns nonzero when the window was disabled before. Sends WM_ENABLE when
// the state changes; called from another thread it waits like SendMessageW.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Sends WM_SETTEXT.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// Copies at most maxChars - 1 characters and a terminator; returns the count copied.
int GetWindowTextW(HWND window, LPWSTR buffer, int maxChars);
int GetWindowTextLengthW(HWND window);
BOOL ShowWindow(HWND window, int command);
// Visible when the window and every ancestor are.
BOOL IsWindowVisible(HWND window);

// Screen coordinates. There is no non-client area: the window rectangle is
// the client rectangle placed on screen.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
// Position in the parent's client coordinates for a child, on screen otherwise.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Without SWP_NOZORDER a child moves in its siblings' order: after
// insertAfter, first for HWND_TOP, last for HWND_BOTTOM. Siblings are kept
// top first; a child is created at the bottom.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Children in that order (GW_CHILD: the top child; GW_HWNDNEXT and
// GW_HWNDPREV: the sibling below and above; GW_OWNER: a popup's owner).
HWND GetWindow(HWND window, UINT command);
BOOL IsChild(HWND parent, HWND window);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);

// Keyboard focus, per thread. SetFocus sends WM_KILLFOCUS to the window
// losing it and WM_SETFOCUS to the one gaining it, and returns the former.
// A disabled window or one of another thread does not take it (null).
HWND SetFocus(HWND window);
HWND GetFocus();
// The calling thread's active window: of its visible, enabled top-level
// windows the one made last (a modal dialog while one runs, since it disables
// its owner); null when it has none.
HWND GetActiveWindow();

// Redraws are recorded, not drawn: the window's next paint is due.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);

// Nonnegative indexes address the class's extra window bytes; an index that
// does not leave room for the value gives 0 and changes nothing.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Returns the previous value.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
