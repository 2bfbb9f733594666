// Scroll bars of a window (WS_VSCROLL, WS_HSCROLL) and scrolling its contents.
#pragma once

#include "win/types.h"
#include "win/window.h"

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Sets the fields fMask names; the page is clamped to the range's size and
// the position to [min, max - page + 1], as the system does; the bar shows
// only while the range is not empty and the page does not cover it (or with
// SIF_DISABLENOSCROLL). Returns the position.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
// FALSE for a bad bar, a wrong cbSize or an invalid window.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
// With SW_SCROLLCHILDREN the children move by dx, dy. Returns a simple region.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, void* update,
                   RECT* updateRect, UINT flags);
