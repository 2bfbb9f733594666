/*
 * Lets the demo find and work the host's command panel as a user would. It looks up rollouts by
 * title in HostApp::RollupPages, finds controls by id or by window class and caption through
 * WinStandIn::ReadWindow, and reads window text. It ticks check boxes and retypes edit fields with
 * Driver clicks and keystrokes. Lookups that fail print why and return null or false.
 */
#include "PanelUser.h"

#include <cstdio>

#include "UserActions.h"
#include "host/host_ui.h"
#include "win/wide_text.h"
#include "win/window_table.h"

namespace demo {

HWND RolloutPage(const std::wstring& title) {
    for (const HostApp::RollupPage& page : HostApp::RollupPages())
        if (page.title == title) return page.page;
    std::printf("The command panel has no rollout \"%s\"\n", WinStandIn::WideToUtf8(title).c_str());
    return nullptr;
}

bool OpenRollout(const std::wstring& title) {
    for (const HostApp::RollupPage& page : HostApp::RollupPages()) {
        if (page.title != title) continue;
        // An open page counts as success with no click. A closed one is opened by clicking its
        // title, and only that click's result is checked.
        if (!page.closed || Driver::ClickRollupTitle(page.page)) return true;
        std::printf("The rollout \"%s\" does not open\n", WinStandIn::WideToUtf8(title).c_str());
        return false;
    }
    // No page has the title here, so RolloutPage prints the missing rollout and returns null,
    // giving false.
    return RolloutPage(title) != nullptr;
}

HWND RolloutControl(const std::wstring& title, int id) {
    HWND page = RolloutPage(title);
    if (!page) return nullptr;
    HWND control = GetDlgItem(page, id);
    if (!control)
        std::printf("The rollout \"%s\" has no control %d\n", WinStandIn::WideToUtf8(title).c_str(),
                    id);
    return control;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const std::wstring& className) {
    std::vector<HWND> found;
    WinStandIn::WindowState state;
    // An unreadable parent gives an empty list. Otherwise children keep the order of
    // state.children.
    if (!WinStandIn::ReadWindow(parent, state)) return found;
    for (HWND child : state.children) {
        WinStandIn::WindowState c;
        if (WinStandIn::ReadWindow(child, c) && c.className == className) found.push_back(child);
    }
    return found;
}

HWND ChildWithText(HWND parent, const std::wstring& className, const std::wstring& text) {
    // The first child of the class whose caption matches exactly is returned. The message prints
    // only when none matches.
    for (HWND child : ChildrenOfClass(parent, className)) {
        WinStandIn::WindowState c;
        if (WinStandIn::ReadWindow(child, c) && c.text == text) return child;
    }
    std::printf("No %s \"%s\" to click\n", WinStandIn::WideToUtf8(className).c_str(),
                WinStandIn::WideToUtf8(text).c_str());
    return nullptr;
}

std::wstring TextOf(HWND window) {
    WinStandIn::WindowState state;
    WinStandIn::ReadWindow(window, state);
    return state.text;
}

bool SetChecked(HWND box, bool checked) {
    if (!box) return false;
    const bool now = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // A click is sent only when the state differs. The state is read again afterwards, so a click
    // that does not toggle returns false.
    if (now != checked && !Driver::Click(box)) return false;
    return (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked;
}

bool TypeOver(HWND edit, const std::wstring& text) {
    if (!edit) return false;
    const int length = GetWindowTextLengthW(edit);
    // One backspace per current character precedes the new text, and a carriage return ends the
    // entry. For example, an edit holding "0.5" receives three backspaces first.
    return Driver::Type(edit, std::wstring(static_cast<size_t>(length), L'\b') + text + L"\r");
}

POINT TopLeftIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    // GetWindowRect gives screen coordinates, so the top-left is mapped into the parent's client
    // space.
    ScreenToClient(parent, &p);
    return p;
}

}  // namespace demo
