#include "host/center_window.h"

#include "win/window.h"

namespace {

// The screen of the stand-in host.
constexpr RECT kScreen{0, 0, 1920, 1080};

}  // namespace

void CenterWindow(HWND child, HWND parent) {
    RECT own, around = kScreen;
    if (!GetWindowRect(child, &own)) return;
    if (parent && !GetWindowRect(parent, &around)) return;
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    int x = (around.left + around.right - width) / 2;
    int y = (around.top + around.bottom - height) / 2;
    // A child window is placed in its parent's client coordinates.
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD) && GetParent(child)) {
        RECT client;
        GetWindowRect(GetParent(child), &client);
        x -= client.left;
        y -= client.top;
    }
    SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
