/*
 * Acts as the user on windows. Clicks, typing, scroll-bar presses, combo choices and key presses
 * become the messages a window would receive, and modal prompts are passed to the registered
 * ScriptedUser. Most actions first check, under the lock, that the target takes input, then
 * release the lock before sending, because window procedures run unlocked. Calls into the scripted
 * user are counted, so SetScriptedUser returns only once no call still uses the old one.
 */
#include "win/user_input.h"

#include "win/controls.h"
#include "win/dialog.h"
#include "win/scroll.h"
#include "win_state.h"

namespace {

// Runs f with the scripted user, counted so that SetScriptedUser can wait
// until no call uses the old one.
template <class F>
auto WithUser(F f) -> decltype(f(nullptr)) {
    WinStandIn::ScriptedUser* user;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        user = Win().user;
        // With no user set, returns a value-initialized result: false for Act and 0 for the
        // answers.
        if (!user) return {};
        // The count rises before the lock is dropped, so SetScriptedUser cannot see zero while
        // this call is about to use user.
        ++Win().userCalls;
    }
    const auto result = f(user);
    std::lock_guard<std::mutex> guard(Win().lock);
    // The last call to finish wakes any SetScriptedUser waiting for the count to reach zero.
    if (--Win().userCalls == 0) Win().userIdle.notify_all();
    return result;
}

// Input reaches a window only when it and every window up to its top-level
// one are visible and enabled (a modal dialog disables its owner). Lock held.
bool TakesInput(const WindowRecord* r) {
    for (const WindowRecord* at = r; at; at = FindWindowRecord(at->parent)) {
        if (!at->visible || !at->enabled) return false;
        // The walk stops at the first window without WS_CHILD, so the state of a popup's owner
        // does not count.
        if (!(at->style & WS_CHILD)) return true;
    }
    // Reached for a null record, and for a child whose parent chain ends before a top-level
    // window.
    return false;
}

}  // namespace

bool AskUserToAct(HWND modalWindow) {
    return WithUser([&](WinStandIn::ScriptedUser* user) { return user->Act(modalWindow); });
}

int AskUserForAnswer(const WinStandIn::MessageBoxRecord& box) {
    return WithUser([&](WinStandIn::ScriptedUser* user) { return user->AnswerMessageBox(box); });
}

int AskUserForFile(const WinStandIn::FileDialogRecord& dialog, std::wstring& path) {
    return WithUser(
        [&](WinStandIn::ScriptedUser* user) { return user->AnswerFileDialog(dialog, path); });
}

namespace WinStandIn {

bool Click(HWND control) {
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        const WindowRecord* r = FindWindowRecord(control);
        // Only Button-class windows can be clicked. BM_CLICK lets the button's own procedure carry
        // out the press.
        if (!r || r->className != L"Button" || !TakesInput(r)) return false;
    }
    SendMessageW(control, BM_CLICK, 0, 0);
    return true;
}

bool MouseClick(HWND window, POINT clientPoint) {
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        if (!TakesInput(FindWindowRecord(window))) return false;
    }
    // x and y are packed as 16-bit words, so negative coordinates wrap.
    const LPARAM at =
        MAKELPARAM(static_cast<WORD>(clientPoint.x), static_cast<WORD>(clientPoint.y));
    // Runs on the window's thread: ancestors are notified first, then the window receives the
    // button down and up.
    RunOnWindowThread(window, [=] {
        NotifyParents(window, WM_LBUTTONDOWN, at);
        Deliver(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        Deliver(window, WM_LBUTTONUP, 0, at);
        return LRESULT{0};
    });
    return true;
}

namespace {

bool ShowsVerticalBar(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* r = FindWindowRecord(window);
    // The bar must be shown, as decided by SetScrollInfo's rule, and the window must take input.
    return r && r->vertical.shown && TakesInput(r);
}

}  // namespace

bool PressScrollBar(HWND window, WORD code) {
    if (!ShowsVerticalBar(window)) return false;
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    // Each press is followed by SB_ENDSCROLL.
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return true;
}

bool DragScrollThumb(HWND window, int position) {
    if (!ShowsVerticalBar(window)) return false;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        // The track position is set first, so a handler reading SIF_TRACKPOS during SB_THUMBTRACK
        // sees the dragged position.
        if (WindowRecord* r = FindWindowRecord(window)) r->vertical.trackPosition = position;
    }
    // The message carries only 16 bits of position; a handler that needs the full value can read
    // the track position instead.
    const WORD at = static_cast<WORD>(position);
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, at), 0);
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, at), 0);
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return true;
}

void TurnWheel(HWND window, int delta) {
    // The delta goes into the high word as a signed 16-bit value, so -120 becomes 0xFF88. Unlike
    // the other actions, this sends without checking that the window takes input.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 0);
}

bool Type(HWND window, const std::wstring& text) {
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        if (!TakesInput(FindWindowRecord(window))) return false;
    }
    // SetFocus returns the previous focus, which can be null even on success, so focus is checked
    // again before giving up.
    if (GetFocus() != window && SetFocus(window) == nullptr && GetFocus() != window) return false;
    // Sends one WM_CHAR per wchar_t, with no key-down or key-up messages.
    for (wchar_t c : text) SendMessageW(window, WM_CHAR, static_cast<WPARAM>(c), 0);
    return true;
}

bool ChooseComboItem(HWND comboBox, int index) {
    HWND parent;
    int id;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        const WindowRecord* r = FindWindowRecord(comboBox);
        // The index must lie within items, so -1 is rejected and the selection cannot be cleared
        // this way.
        if (!r || r->className != L"ComboBox" || !TakesInput(r) || index < 0 ||
            index >= static_cast<int>(r->items.size()))
            return false;
        // parent and id are copied while locked, because the record may be gone once the lock is
        // released.
        parent = r->parent;
        id = r->id;
    }
    // The selection is set before the parent hears CBN_SELCHANGE, so its handler can already read
    // the new selection.
    SendMessageW(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(comboBox));
    return true;
}

bool PressKey(HWND dialog, UINT virtualKey) {
    if (!IsWindow(dialog)) return false;
    if (virtualKey == VK_RETURN) {
        const LRESULT answer = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // A reply with DC_HASDEFID in the high word and 7 in the low word picks control 7; any
        // other reply falls back to IDOK.
        const int id = HIWORD(static_cast<uintptr_t>(answer)) == DC_HASDEFID
                           ? LOWORD(static_cast<uintptr_t>(answer))
                           : IDOK;
        HWND button = GetDlgItem(dialog, id);
        // A missing button still sends the command, with a null control handle; only a disabled
        // button blocks Enter.
        if (button && !IsWindowEnabled(button)) return false;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return true;
    }
    if (virtualKey == VK_ESCAPE) {
        // Escape always sends IDCANCEL, whether or not such a button exists or is enabled.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    }
    return false;
}

void PressCloseBox(HWND window) { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void SetScriptedUser(ScriptedUser* user) {
    std::unique_lock<std::mutex> lk(Win().lock);
    Win().user = user;
    // The new user is stored before the wait, so new calls already use it while older calls drain.
    // Passing null waits the same way.
    Win().userIdle.wait(lk, [] { return Win().userCalls == 0; });
}

}  // namespace WinStandIn
