/*
 * Answers five list-box messages for a window from the item strings kept in its window record,
 * under the shared lock; every other message goes to DefWindowProcW.
 */
#include "win/list_box.h"

#include <cwchar>

#include "win_state.h"

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != LB_ADDSTRING && message != LB_RESETCONTENT && message != LB_GETTEXT &&
        message != LB_GETTEXTLEN && message != LB_GETCOUNT)
        return DefWindowProcW(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r) return LB_ERR;
    auto& items = r->items;
    // wParam is unsigned, so a huge value counts as out of range rather than negative; only the
    // two reads check it.
    const bool inRange = wParam < items.size();
    switch (message) {
        case LB_ADDSTRING:
            if (!lParam) return LB_ERR;
            items.emplace_back(reinterpret_cast<const wchar_t*>(lParam));
            // Index of the new item: adding to an empty list gives size 1, so index 0.
            return static_cast<LRESULT>(items.size() - 1);
        case LB_RESETCONTENT:
            items.clear();
            return 0;
        case LB_GETTEXT:
            if (!inRange || !lParam) return LB_ERR;
            // The terminator is copied too, so the caller's buffer must hold LB_GETTEXTLEN plus
            // one characters.
            std::wmemcpy(reinterpret_cast<wchar_t*>(lParam), items[wParam].c_str(),
                         items[wParam].size() + 1);
            return static_cast<LRESULT>(items[wParam].size());
        case LB_GETTEXTLEN:
            return inRange ? static_cast<LRESULT>(items[wParam].size()) : LB_ERR;
        default:
            // Only LB_GETCOUNT reaches here.
            return static_cast<LRESULT>(items.size());
    }
}
