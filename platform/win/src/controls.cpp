#include "win/controls.h"

#include <algorithm>

#include "win_state.h"

namespace {

// Checks one auto radio button and clears the others of its group: the
// siblings from the nearest WS_GROUP at or before it up to the next WS_GROUP.
// Lock held.
void CheckRadioInGroup(const WindowRecord& button) {
    const WindowRecord* parent = FindWindowRecord(button.parent);
    if (!parent) return;
    const auto& siblings = parent->children;
    const auto self = std::find(siblings.begin(), siblings.end(), button.handle);
    if (self == siblings.end()) return;
    auto first = self;
    // Walks back to the nearest sibling with WS_GROUP, or to the first child; the button itself
    // counts when it has WS_GROUP.
    while (first != siblings.begin()) {
        const WindowRecord* r = FindWindowRecord(*first);
        if (r && (r->style & WS_GROUP)) break;
        --first;
    }
    for (auto it = first; it != siblings.end(); ++it) {
        WindowRecord* r = FindWindowRecord(*it);
        if (!r) continue;
        // Only a WS_GROUP sibling after the button ends the group: with siblings A(WS_GROUP), B,
        // C, D(WS_GROUP), clicking C checks C, clears A and B and stops at D.
        if (it != first && it > self && (r->style & WS_GROUP)) break;
        if (r->className == L"Button" && (r->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            r->check = (*it == button.handle) ? BST_CHECKED : BST_UNCHECKED;
    }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case BM_GETCHECK: {
            std::lock_guard<std::mutex> guard(Win().lock);
            const WindowRecord* r = FindWindowRecord(window);
            return r ? r->check : 0;
        }
        case BM_SETCHECK: {
            std::lock_guard<std::mutex> guard(Win().lock);
            // wParam is stored as given, without range checking.
            if (WindowRecord* r = FindWindowRecord(window)) r->check = static_cast<int>(wParam);
            return 0;
        }
        case BM_SETIMAGE: {
            std::lock_guard<std::mutex> guard(Win().lock);
            WindowRecord* r = FindWindowRecord(window);
            if (!r) return 0;
            const HANDLE previous = r->image;
            r->image = reinterpret_cast<HANDLE>(lParam);
            // Returns the image previously set, or null.
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_LBUTTONUP:
            // A press and release on a button clicks it.
            return SendMessageW(window, BM_CLICK, 0, 0);
        case BM_CLICK: {
            HWND parent;
            int id;
            {
                std::lock_guard<std::mutex> guard(Win().lock);
                WindowRecord* r = FindWindowRecord(window);
                // A disabled button ignores the click and sends no notification.
                if (!r || !r->enabled) return 0;
                switch (r->style & BS_TYPEMASK) {
                    case BS_AUTOCHECKBOX:
                        r->check = r->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
                        break;
                    case BS_AUTO3STATE:
                        // Cycles 0, 1, 2: unchecked, checked, indeterminate, then back to
                        // unchecked.
                        r->check = (r->check + 1) % 3;
                        break;
                    case BS_AUTORADIOBUTTON:
                        CheckRadioInGroup(*r);
                        break;
                    default:
                        break;
                }
                // Parent and id are copied out so the lock is released before SendMessageW; the
                // mutex is not recursive, and the parent's procedure may take it again.
                parent = r->parent;
                id = r->id;
            }
            SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                         reinterpret_cast<LPARAM>(window));
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < PBM_SETRANGE || message > PBM_GETPOS)
        return DefWindowProcW(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r) return 0;
    ProgressState& p = r->progress;
    auto clamp = [&](int v) { return std::min(std::max(v, p.min), p.max); };
    const int old = p.position;
    switch (message) {
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            // The old range is packed as two 16-bit halves, low limit low.
            const LRESULT previous = MAKELPARAM(static_cast<WORD>(p.min), static_cast<WORD>(p.max));
            if (message == PBM_SETRANGE) {
                // PBM_SETRANGE takes unsigned 16-bit limits; PBM_SETRANGE32 takes full ints.
                p.min = LOWORD(static_cast<uintptr_t>(lParam));
                p.max = HIWORD(static_cast<uintptr_t>(lParam));
            } else {
                p.min = static_cast<int>(wParam);
                p.max = static_cast<int>(lParam);
            }
            // The current position is clamped into the new range.
            p.position = clamp(p.position);
            return previous;
        }
        case PBM_SETPOS:
            p.position = clamp(static_cast<int>(wParam));
            return old;
        case PBM_DELTAPOS:
            p.position = clamp(p.position + static_cast<int>(wParam));
            return old;
        case PBM_SETSTEP: {
            const int previous = p.step;
            p.step = static_cast<int>(wParam);
            return previous;
        }
        case PBM_STEPIT:
            // Past the end the bar starts over from the beginning.
            p.position += p.step;
            // With range 0..100, step 10 and position 95, the step gives 105 and wraps to 0.
            if (p.position > p.max) p.position = p.min;
            // A negative step below the low limit stops at the low limit.
            if (p.position < p.min) p.position = p.min;
            return old;
        case PBM_GETRANGE:
            // A nonzero wParam asks for the low limit, zero for the high one.
            return wParam ? p.min : p.max;
        case PBM_GETPOS:
            return p.position;
        default:
            return 0;
    }
}

LRESULT CALLBACK ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != TTM_ACTIVATE && message != TTM_ADDTOOLW && message != TTM_DELTOOLW &&
        message != TTM_GETTOOLCOUNT)
        return DefWindowProcW(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r) return 0;
    // info may be null; only TTM_ADDTOOLW and TTM_DELTOOLW read it.
    const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
    auto same = [&](const ToolRecord& t) { return t.window == info->hwnd && t.id == info->uId; };
    switch (message) {
        case TTM_ACTIVATE:
            r->toolsActive = wParam != FALSE;
            return 0;
        case TTM_ADDTOOLW:
            // A structure smaller than TTTOOLINFOW fails.
            if (!info || info->cbSize < sizeof(TTTOOLINFOW)) return FALSE;
            r->tools.push_back(
                {info->uFlags, info->hwnd, info->uId, info->lpszText ? info->lpszText : L""});
            return TRUE;
        case TTM_DELTOOLW:
            if (info)
                r->tools.erase(std::remove_if(r->tools.begin(), r->tools.end(), same),
                               r->tools.end());
            return 0;
        default:
            // Reached only by TTM_GETTOOLCOUNT.
            return static_cast<LRESULT>(r->tools.size());
    }
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return DefWindowProcW(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r || !r->enabled) return 0;
    // Backspace removes the last character; on empty text it does nothing.
    if (wParam == 0x08) {
        if (!r->text.empty()) r->text.pop_back();
    } else if (wParam >= 0x20) {
        r->text.push_back(static_cast<wchar_t>(wParam));
    }
    return 0;
}
