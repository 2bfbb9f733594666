/*
 * Handles combo box messages over the window record's item list, selection and text under
 * Win().lock; messages outside CB_ADDSTRING..CB_SETCURSEL go to DefWindowProcW. Boxes with
 * CBS_SORT insert each new item in case-insensitive order, and the selection index is moved so it
 * keeps naming the same item.
 */
#include <algorithm>
#include <cwctype>

#include "win/controls.h"
#include "win_state.h"

namespace {

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    // Characters are compared after towlower; a string that is a prefix of the other sorts first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
    });
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < CB_ADDSTRING || message > CB_SETCURSEL)
        return DefWindowProcW(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r) return CB_ERR;
    auto& items = r->items;
    // Read as signed so an index of -1 is out of range.
    const auto index = static_cast<int>(static_cast<intptr_t>(wParam));
    const bool valid = index >= 0 && index < static_cast<int>(items.size());
    switch (message) {
        case CB_ADDSTRING: {
            const std::wstring text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
            auto at = items.end();
            // upper_bound places a new item after any equal ones: adding "b" to "A","B" gives
            // index 2.
            if (r->style & CBS_SORT) at = std::upper_bound(items.begin(), items.end(), text, LessIgnoringCase);
            const int added = static_cast<int>(at - items.begin());
            items.insert(at, text);
            // A selection at or after the insertion point moves down one, e.g. 1 becomes 2 when
            // inserting at 1.
            if (r->selection >= added) ++r->selection;
            return added;
        }
        case CB_GETCOUNT:
            return static_cast<LRESULT>(items.size());
        case CB_GETCURSEL:
            return r->selection;
        case CB_GETLBTEXT: {
            if (!valid || !lParam) return CB_ERR;
            const std::wstring& text = items[static_cast<size_t>(index)];
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = L'\0';
            // The length excludes the terminator.
            return static_cast<LRESULT>(text.size());
        }
        case CB_GETLBTEXTLEN:
            return valid ? static_cast<LRESULT>(items[static_cast<size_t>(index)].size()) : CB_ERR;
        case CB_RESETCONTENT:
            items.clear();
            r->selection = -1;
            r->text.clear();
            return 0;
        case CB_SETCURSEL:
            // An out-of-range index, -1 included, clears the selection and the text and returns
            // CB_ERR.
            r->selection = valid ? index : -1;
            r->text = valid ? items[static_cast<size_t>(index)] : L"";
            return valid ? index : CB_ERR;
        default:
            return 0;
    }
}
