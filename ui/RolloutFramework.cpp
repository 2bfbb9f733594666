/*
 * Helpers shared by the rollout procedures: one tooltip window per control, pixel sizes scaled
 * from the screen's logical dpi, check box access, and forwarding of mouse messages to the host.
 * Vertical scrolling follows one path: HandleVScroll or HandleMouseWheel reads the scroll bar,
 * computes a wanted position, bounds it with Clamp and applies it through MoveTo. MoveTo keeps the
 * caller's position equal to the bar's and scrolls child windows by the difference. Wheel turns
 * pass through AccumulateWheelDelta, whose WheelState carries the unused part of a turn between
 * messages.
 */
#include "ui/RolloutFramework.h"

#include <algorithm>

#include "ui/ModuleInstance.h"

namespace Cobblane {

HWND AddTooltip(HWND dialog, HWND control, const wchar_t* text) {
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                               nullptr, RolloutModule(), nullptr);
    if (!tip) return nullptr;
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId the control's window handle; TTF_SUBCLASS has the tooltip subclass
    // that window to see its mouse messages, so no relaying is needed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<LPWSTR>(text);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

void SetCustEditTooltip(HWND edit, const wchar_t* text) {
    if (ICustEdit* custEdit = GetICustEdit(edit)) {
        custEdit->SetTooltip(true, text);
        // Each interface obtained with GetICustEdit is handed back with ReleaseICustEdit.
        ReleaseICustEdit(custEdit);
    }
}

void SetSpinnerTooltip(HWND dialog, ISpinnerControl* spinner, const wchar_t* text, int editId) {
    if (!spinner) return;
    spinner->SetTooltip(true, text);
    SetCustEditTooltip(GetDlgItem(dialog, editId), text);
}

namespace {

float DpiScale(HWND window) {
    HDC dc = GetDC(window);
    // Without a device context the scale falls back to 96 dpi, a ratio of 1; at 120 dpi the ratio
    // is 1.25.
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(window, dc);
    return static_cast<float>(dpi) / 96.0f;
}

// The scroll bar takes the position clamped as the system clamps it; the
// offset becomes exactly that, and the contents follow the change.
void MoveTo(HWND window, int wanted, int& position) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = wanted;
    // SetScrollInfo returns the position after the system has bounded it, which may differ from
    // wanted.
    const int taken = SetScrollInfo(window, SB_VERT, &info, TRUE);
    const int old = position;
    position = taken;
    if (taken != old) {
        // The contents move by old minus new: going from 40 to 50 shifts them up 10 pixels, and
        // SW_SCROLLCHILDREN moves the child windows with them.
        ScrollWindowEx(window, 0, old - taken, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
        UpdateWindow(window);
    }
}

// The highest first visible pixel; below the minimum when the page exceeds
// the range, which the lower bound then wins over. Signed throughout.
int Clamp(const SCROLLINFO& info, int wanted) {
    // Example: nMin 0, nMax 299, nPage 100 gives upper 200, so wanted 250 becomes 200; with nPage
    // 400 upper is -100 and the result is 0.
    const int upper = info.nMax - static_cast<int>(info.nPage) + 1;
    return std::max(info.nMin, std::min(wanted, upper));
}

}  // namespace

int ScaleForDpi(HWND window, int pixels) {
    // Truncated, not rounded: 20 pixels give 25 at 120 dpi and 30 at 144 dpi.
    return static_cast<int>(static_cast<float>(pixels) * DpiScale(window));
}

// At 144 dpi: 11 x 1.5 = 16.5, truncated to 16, plus 1 gives 17.
int IconSizeForDpi(HWND window) { return ScaleForDpi(window, 11) + 1; }

int AccumulateWheelDelta(int delta, UINT page, WheelState& state) {
    const DWORD now = GetTickCount();
    const UINT pageUnits = std::max(page, 1u);
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
    // A page-per-notch setting is taken as the page size in scroll units, at least 1.
    if (lines == WHEEL_PAGESCROLL) lines = pageUnits;
    lines = std::min(lines, pageUnits);
    // Unsigned tick subtraction stays correct across GetTickCount wrap-around. The leftover is
    // dropped after a long pause, or when the new delta's sign disagrees with it (positive
    // leftover, negative delta, or leftover at or below zero with delta at or above zero).
    if (now - state.lastTime > 20 * GetDoubleClickTime() ||
        (state.remainder > 0 && delta < 0) || (state.remainder <= 0 && delta >= 0))
        state.remainder = 0;
    int result = 0;
    if (lines == 0) {
        // A setting of zero lines scrolls nothing and keeps no leftover.
        state.remainder = 0;
    } else {
        const int l = static_cast<int>(lines);
        const int total = state.remainder + delta;
        // With 3 lines: delta 120 gives 3 steps, leftover 0; two deltas of 30 give 0 steps then 1
        // step with leftover 60 - 120 / 3 = 20. The result is negated so a forward turn scrolls
        // up.
        const int steps = total * l / WHEEL_DELTA;
        state.remainder = total - steps * WHEEL_DELTA / l;
        result = -steps;
    }
    state.lastTime = now;
    return result;
}

void HandleVScroll(HWND window, WPARAM code, int& position) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window, SB_VERT, &info)) return;
    int wanted;
    switch (LOWORD(code)) {
        // Line moves are one scroll unit; page moves use the bar's page size.
        case SB_LINEUP: wanted = info.nPos - 1; break;
        case SB_LINEDOWN: wanted = info.nPos + 1; break;
        case SB_PAGEUP: wanted = info.nPos - static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: wanted = info.nPos + static_cast<int>(info.nPage); break;
        // During a thumb drag nPos has not moved yet, so the tracking position is used.
        case SB_THUMBTRACK: wanted = info.nTrackPos; break;
        case SB_TOP: wanted = info.nMin; break;
        // nMax is brought down by Clamp to the last full page.
        case SB_BOTTOM: wanted = info.nMax; break;
        // Any other code, such as SB_THUMBPOSITION or SB_ENDSCROLL, moves nothing.
        default: return;
    }
    MoveTo(window, Clamp(info, wanted), position);
}

void HandleMouseWheel(HWND window, int delta, int& position, WheelState& state) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window, SB_VERT, &info)) return;
    // The page size caps the lines per notch inside AccumulateWheelDelta.
    const int steps = AccumulateWheelDelta(delta, info.nPage, state);
    MoveTo(window, Clamp(info, info.nPos + steps), position);
}

bool ForwardRolloutMouse(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP)
        return false;
    GetCOREInterface()->RollupMouseMessage(dialog, message, wParam, lParam);
    return true;
}

bool IsTicked(HWND dialog, int id) {
    // An indeterminate check box counts as not ticked.
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetTicked(HWND dialog, int id, bool ticked) {
    SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace Cobblane
