// Sibling order, focus, coordinates and painting of windows.
#include <algorithm>

#include "win/window.h"
#include "win_state.h"

BOOL SetWindowPosOrder(HWND window, HWND insertAfter);

// GW_CHILD and GW_OWNER read the record directly; a window without WS_CHILD keeps its owner in the
// parent field. The sibling commands work only for child windows and search the parent's children
// list, whose front is the topmost sibling.
HWND GetWindow(HWND window, UINT command) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* r = FindWindowRecord(window);
    if (!r) return nullptr;
    if (command == GW_CHILD) return r->children.empty() ? nullptr : r->children.front();
    if (command == GW_OWNER) return (r->style & WS_CHILD) ? nullptr : r->parent;
    const WindowRecord* parent = (r->style & WS_CHILD) ? FindWindowRecord(r->parent) : nullptr;
    if (!parent) return nullptr;
    const auto& s = parent->children;
    const auto at = std::find(s.begin(), s.end(), window);
    switch (command) {
        case GW_HWNDFIRST:
            return s.front();
        case GW_HWNDLAST:
            return s.back();
        case GW_HWNDNEXT:
            // With siblings {A, B, C}, NEXT of B gives C and NEXT of C gives null; PREV of A gives
            // null.
            return at + 1 < s.end() ? *(at + 1) : nullptr;
        case GW_HWNDPREV:
            return at > s.begin() ? *(at - 1) : nullptr;
        default:
            return nullptr;
    }
}

// Moves a child window within its parent's children list. HWND_TOP puts it at the front,
// HWND_BOTTOM at the back, and any other value must be a sibling, after which the window is
// placed.
BOOL SetWindowPosOrder(HWND window, HWND insertAfter) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* r = FindWindowRecord(window);
    if (!r || !(r->style & WS_CHILD)) return FALSE;
    WindowRecord* parent = FindWindowRecord(r->parent);
    if (!parent || insertAfter == window) return FALSE;
    auto& s = parent->children;
    // insertAfter is checked before anything is erased, so a failed call leaves the order
    // unchanged.
    if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM &&
        std::find(s.begin(), s.end(), insertAfter) == s.end())
        return FALSE;
    // The window is removed before insertAfter is looked up again, because the erase shifts
    // positions. Example: {A, B, C} with A after C becomes {B, C} and then {B, C, A}.
    s.erase(std::remove(s.begin(), s.end(), window), s.end());
    if (insertAfter == HWND_TOP)
        s.insert(s.begin(), window);
    else if (insertAfter == HWND_BOTTOM)
        s.push_back(window);
    else
        s.insert(std::find(s.begin(), s.end(), insertAfter) + 1, window);
    return TRUE;
}

BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* r = FindWindowRecord(window);
    // Walks up the whole WS_CHILD chain, so any descendant counts, not only direct children. The
    // walk stops at the first window that has no WS_CHILD style.
    while (r && (r->style & WS_CHILD)) {
        if (r->parent == parent) return TRUE;
        r = FindWindowRecord(r->parent);
    }
    return FALSE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    RECT r;
    if (!point || !GetWindowRect(window, &r)) return FALSE;
    // The window rect's top-left corner serves as the client origin. With the window at (100, 50),
    // the point (130, 60) becomes (30, 10).
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    RECT r;
    if (!point || !GetWindowRect(window, &r)) return FALSE;
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

HWND SetFocus(HWND window) {
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        const WindowRecord* r = FindWindowRecord(window);
        // Only an enabled window owned by the calling thread can take focus; a null window clears
        // the focus.
        if (window && (!r || !r->enabled || r->thread != std::this_thread::get_id()))
            return nullptr;
        HWND& focus = Win().focus[std::this_thread::get_id()];
        // A focus handle whose window is gone counts as no previous focus.
        previous = FindWindowRecord(focus) ? focus : nullptr;
        if (previous == window) return previous;
        focus = window;
    }
    // Both messages are sent after the lock is dropped, so their handlers can call functions here
    // that take Win().lock.
    if (previous) Deliver(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Win().focus.find(std::this_thread::get_id());
    return it != Win().focus.end() && FindWindowRecord(it->second) ? it->second : nullptr;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* active = nullptr;
    for (const WindowSlot& slot : Win().windows) {
        const WindowRecord* r = slot.record.get();
        // Skips child windows, hidden, disabled and dying windows, and windows of other threads;
        // among the rest the highest serial wins.
        if (!r || (r->style & WS_CHILD) || !r->visible || !r->enabled || r->destroying ||
            r->thread != std::this_thread::get_id())
            continue;
        if (!active || r->serial > active->serial) active = r;
    }
    return active ? active->handle : nullptr;
}

// The rect and erase flag are ignored; nothing is painted, and an Invalidated event is only
// recorded.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!FindWindowRecord(window)) return FALSE;
    WinStandIn::Event event;
    event.kind = WinStandIn::EventKind::Invalidated;
    event.window = window;
    RecordLocked(std::move(event));
    return TRUE;
}

// Does nothing beyond reporting whether the handle is valid.
BOOL UpdateWindow(HWND window) { return IsWindow(window); }

void NotifyParents(HWND child, UINT event, LPARAM lParam) {
    // Targets are gathered under the lock and delivered after it is released.
    std::vector<std::pair<HWND, LPARAM>> targets;
    WPARAM wParam;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        const WindowRecord* r = FindWindowRecord(child);
        if (!r) return;
        // Every ancestor gets the original child's id in the high word.
        wParam = MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(r->id));
        // The words are read as signed shorts, so negative coordinates keep their sign.
        POINT point{static_cast<LONG>(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)))),
                    static_cast<LONG>(static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam))))};
        // Each ancestor gets the press in its own client coordinates.
        while (r && (r->style & WS_CHILD) && !(r->exStyle & WS_EX_NOPARENTNOTIFY)) {
            const WindowRecord* parent = FindWindowRecord(r->parent);
            if (!parent) break;
            // A press at (5, 5) in a child placed at (10, 20) reaches that child's parent as (15,
            // 25).
            point.x += r->rect.left;
            point.y += r->rect.top;
            const LPARAM value = event == WM_LBUTTONDOWN ? MAKELPARAM(static_cast<WORD>(point.x),
                                                                      static_cast<WORD>(point.y))
                                                         : reinterpret_cast<LPARAM>(child);
            targets.emplace_back(parent->handle, value);
            r = parent;
        }
    }
    for (const auto& t : targets) Deliver(t.first, WM_PARENTNOTIFY, wParam, t.second);
}
