#include "UserActions.h"

#include "host/host_ui.h"
#include "win/user_input.h"
#include "win/window_table.h"

namespace Driver {

namespace {

// Half-open test, matching RECT's exclusive right and bottom, so a point on the right or bottom
// edge lies outside.
bool Contains(HWND window, const POINT& screen) {
    RECT r{};
    return GetWindowRect(window, &r) && screen.x >= r.left && screen.x < r.right &&
           screen.y >= r.top && screen.y < r.bottom;
}

// Static texts without SS_NOTIFY and group boxes let clicks through to what
// lies under them, as the system's hit test does.
bool Transparent(HWND window) {
    WinStandIn::WindowState s;
    if (!WinStandIn::ReadWindow(window, s)) return false;
    if (s.className == L"Static") return !(s.style & SS_NOTIFY);
    return s.className == L"Button" && (s.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// The deepest visible child under a screen point, topmost first.
HWND ChildAt(HWND window, const POINT& screen) {
    // GW_CHILD then GW_HWNDNEXT walks the children in z order, so the first match is the topmost.
    // A disabled hit ends the search at window and does not fall through to a sibling underneath.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !Contains(child, screen) || Transparent(child)) continue;
        if (!IsWindowEnabled(child)) return window;
        return ChildAt(child, screen);
    }
    return window;
}

}  // namespace

bool ClickAt(HWND window, POINT clientPoint) {
    POINT screen = clientPoint;
    if (!ClientToScreen(window, &screen)) return false;
    HWND target = ChildAt(window, screen);
    POINT local = screen;
    ScreenToClient(target, &local);
    return WinStandIn::MouseClick(target, local);
}

bool Click(HWND button) { return WinStandIn::Click(button); }
bool Type(HWND control, const std::wstring& text) { return WinStandIn::Type(control, text); }
bool Choose(HWND comboBox, int index) { return WinStandIn::ChooseComboItem(comboBox, index); }
bool Select(HWND combo, const std::wstring& item) {
    WinStandIn::WindowState state;
    if (!WinStandIn::ReadWindow(combo, state)) return false;
    for (size_t i = 0; i < state.items.size(); ++i)
        if (state.items[i] == item) return WinStandIn::ChooseComboItem(combo, static_cast<int>(i));
    return false;
}
bool Spin(HWND spinner, int clicks) { return HostApp::Spin(spinner, clicks); }
bool ClickRollupTitle(HWND page) { return HostApp::ClickRollupTitle(page); }
void Wheel(HWND window, int delta) { WinStandIn::TurnWheel(window, delta); }
bool Scroll(HWND window, WORD code) { return WinStandIn::PressScrollBar(window, code); }
bool DragThumb(HWND window, int position) { return WinStandIn::DragScrollThumb(window, position); }

bool Resize(HWND window, int width, int height) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    POINT at{r.left, r.top};
    // A child's position is relative to its parent's client area, so MoveWindow needs the screen
    // top-left converted first. A top-level window keeps screen coordinates.
    if (HWND parent = GetParent(window); parent && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
        ScreenToClient(parent, &at);
    return MoveWindow(window, at.x, at.y, width, height, TRUE);
}

void Close(HWND window) { WinStandIn::PressCloseBox(window); }

}  // namespace Driver
