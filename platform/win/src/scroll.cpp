/*
 * Keeps per-window scroll-bar state and moves child windows when a window scrolls. Each function
 * takes the shared lock, finds the window's record and works on its vertical or horizontal
 * ScrollState. SetScrollInfo normalizes page and position on every call, so GetScrollInfo always
 * reads back values that fit together. ScrollWindowEx only shifts rectangles and can log an
 * Invalidated event; it draws nothing.
 */
#include "win/scroll.h"

#include <algorithm>

#include "win_state.h"

namespace {

ScrollState* Bar(WindowRecord& r, int bar) {
    // Only SB_VERT and SB_HORZ have state. Any other bar, such as SB_CTL, gives null, and callers
    // then return 0 or FALSE.
    return bar == SB_VERT ? &r.vertical : bar == SB_HORZ ? &r.horizontal : nullptr;
}

}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL) {
    // A wrong cbSize rejects the call before any lookup or lock.
    if (!info || info->cbSize != sizeof(SCROLLINFO)) return 0;
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    ScrollState* s = r ? Bar(*r, bar) : nullptr;
    if (!s) return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s->page = static_cast<int>(info->nPage);
    if (info->fMask & SIF_POS) s->position = info->nPos;
    // span counts the positions in the range: min 0 and max 99 give 100. An inverted range gives
    // 0.
    const int span = std::max(s->max - s->min + 1, 0);
    s->page = std::min(std::max(s->page, 0), span);
    // last is the highest position at which a whole page still fits. With min 0, max 99 and page
    // 10, last is 90, so a requested position of 95 becomes 90. With page 0, last is max.
    const int last = s->max - std::max(s->page - 1, 0);
    // When last falls below min, min wins.
    s->position = std::max(s->min, std::min(s->position, last));
    // Any set resets the track position to the clamped position.
    s->trackPosition = s->position;
    // As the system does: an empty range, or one the page covers, hides the
    // bar, unless the caller asks to keep it (disabled).
    s->shown = (s->max > s->min && s->page < span) || (info->fMask & SIF_DISABLENOSCROLL);
    return s->position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
    if (!info || info->cbSize != sizeof(SCROLLINFO)) return FALSE;
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    const ScrollState* s = r ? Bar(*r, bar) : nullptr;
    if (!s) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
    if (info->fMask & SIF_POS) info->nPos = s->position;
    // trackPosition may have been set apart from position by a thumb drag, and it is read back
    // here as it stands.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPosition;
    return TRUE;
}

int ScrollWindowEx(HWND window, int dx, int dy, const RECT*, const RECT*, void*, RECT* updateRect,
                   UINT flags) {
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r) return 0;
    // Only direct children move. Deeper windows keep their coordinates, which are relative to
    // their own parent.
    if (flags & SW_SCROLLCHILDREN)
        for (HWND child : r->children)
            if (WindowRecord* c = FindWindowRecord(child)) {
                c->rect.left += dx;
                c->rect.right += dx;
                c->rect.top += dy;
                c->rect.bottom += dy;
            }
    if (updateRect)
        *updateRect = {0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
    if (flags & SW_INVALIDATE) {
        WinStandIn::Event event;
        event.kind = WinStandIn::EventKind::Invalidated;
        event.window = window;
        RecordLocked(std::move(event));
    }
    return 2;  // a simple region
}
