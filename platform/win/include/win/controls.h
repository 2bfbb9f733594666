// The built-in controls: push buttons, static texts, edits and progress bars.
#pragma once

#include "win/types.h"
#include "win/window.h"

#define WC_BUTTONW L"Button"
#define WC_STATICW L"Static"
#define WC_EDITW L"Edit"
#define PROGRESS_CLASSW L"msctls_progress32"
#define TOOLTIPS_CLASSW L"tooltips_class32"
#define WC_COMBOBOXW L"ComboBox"

constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;

constexpr DWORD PBS_SMOOTH = 0x01;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Progress bars start with the range 0 to 100, step 10, position 0.
constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam: MAKELPARAM(min, max); returns the old pair
constexpr UINT PBM_SETPOS = WM_USER + 2;    // clamped to the range; returns the old position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;  // clamped to the range; returns the old position
constexpr UINT PBM_SETSTEP = WM_USER + 4;   // returns the old step
// Advances by the step; past the maximum the bar starts over at the minimum.
// Returns the old position.
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam min, lParam max
constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE: the minimum, FALSE: the maximum
constexpr UINT PBM_GETPOS = WM_USER + 8;

constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD BS_ICON = 0x0040;
// The notification of a click on a static with SS_NOTIFY.
constexpr WORD STN_CLICKED = 0;
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_SETIMAGE = 0x0172;

// Combo boxes keep a list of texts and one selection, which a drop-down
// combo box also shows as its text. Items go in the order they are added,
// or in case-insensitive order with CBS_SORT.
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr UINT CB_ADDSTRING = 0x0143;     // lParam: the text; returns its index
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;     // CB_ERR without a selection
constexpr UINT CB_GETLBTEXT = 0x0148;     // wParam index, lParam buffer; returns the length
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;  // no items, no selection, no text
constexpr UINT CB_SETCURSEL = 0x014E;     // -1 or an index past the end clears it (CB_ERR)
constexpr LRESULT CB_ERR = -1;
// Sent to the parent when the user picks an item.
constexpr WORD CBN_SELCHANGE = 1;

// Edits take typed characters (WM_CHAR) at the end of their text; a
// backspace removes the last one.

// Tooltip windows keep their tools; nothing is shown.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;

struct TTTOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
