/*
 * Keeps a single process-wide command panel: its window, its rollup pages in the order they were
 * added, and a count of mouse messages, all guarded by one mutex. AddRollupPage creates the panel
 * window on first use, creates the page dialog inside it and restacks the pages. DeleteRollupPage
 * destroys the panel together with its last page, and ClickRollupTitle opens or closes a page. The
 * lock is never held across window calls, which may send messages to dialog procedures that call
 * back into these functions.
 */
#include "host/rollup_panel.h"

#include <algorithm>
#include <mutex>

#include "host/host_ui.h"

namespace {

struct Panel {
    std::mutex lock;
    HWND window = nullptr;
    std::vector<HostApp::RollupPage> pages;
    size_t mouseMessages = 0;
};

Panel& ThePanel() {
    // Never deleted, so it outlives the teardown of other statics.
    static Panel* panel = new Panel;
    return *panel;
}

// The command panel is as wide as a rollout of 108 dialog units.
constexpr int kPanelWidth = 162;
constexpr int kPanelHeight = 2000;
// Every page, open or closed, keeps its title bar above its dialog.
constexpr int kTitleBarHeight = 20;

// Registers the panel's window class once, during static initialization.
const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"RollupPanel";
    RegisterClassExW(&wc);
    return true;
}();

// Pages stand one under the other, in the order they were added, each under
// its title bar; a closed page takes only its title bar.
void StackPages() {
    // Copies the pages under the lock so that MoveWindow runs unlocked; open pages of heights 100,
    // 80 (closed) and 50 land at y 20, 140 and 160.
    std::vector<HostApp::RollupPage> pages;
    {
        std::lock_guard<std::mutex> guard(ThePanel().lock);
        pages = ThePanel().pages;
    }
    int y = 0;
    for (const HostApp::RollupPage& p : pages) {
        y += kTitleBarHeight;
        RECT r{};
        GetClientRect(p.page, &r);
        MoveWindow(p.page, 0, y, r.right - r.left, r.bottom - r.top, FALSE);
        if (!p.closed) y += r.bottom - r.top;
    }
}

}  // namespace

HWND IObjParam::AddRollupPage(HINSTANCE module, const MCHAR* dialogTemplate, DLGPROC proc,
                              const MCHAR* title, LPARAM param, DWORD flags, int category) {
    Panel& panel = ThePanel();
    HWND window;
    {
        std::lock_guard<std::mutex> guard(panel.lock);
        window = panel.window;
    }
    if (!window) {
        window = CreateWindowExW(0, L"RollupPanel", L"Command Panel", WS_CHILD | WS_VISIBLE, 0, 0,
                                 kPanelWidth, kPanelHeight, GetMAXHWnd(), nullptr, nullptr,
                                 nullptr);
        std::lock_guard<std::mutex> guard(panel.lock);
        panel.window = window;
    }
    // Each page is a child of the panel window.
    HWND page = CreateDialogParamW(module, dialogTemplate, window, proc, param);
    if (page) {
        const bool closed = (flags & APPENDROLL_CLOSED) != 0;
        // A page added closed starts hidden but keeps its place in the stack.
        if (closed) ShowWindow(page, SW_HIDE);
        std::lock_guard<std::mutex> guard(panel.lock);
        panel.pages.push_back({page, title ? title : L"", closed, category,
                               static_cast<int>(reinterpret_cast<uintptr_t>(dialogTemplate))});
    }
    StackPages();
    bool empty;
    {
        std::lock_guard<std::mutex> guard(panel.lock);
        empty = panel.pages.empty();
        // When creation failed and no pages exist, the panel just made is destroyed again and null
        // is returned.
        if (empty) panel.window = nullptr;
    }
    if (empty) DestroyWindow(window);
    return page;
}

void IObjParam::DeleteRollupPage(HWND page) {
    Panel& panel = ThePanel();
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> guard(panel.lock);
        auto it = std::find_if(panel.pages.begin(), panel.pages.end(),
                               [&](const HostApp::RollupPage& p) { return p.page == page; });
        if (it == panel.pages.end()) return;
        panel.pages.erase(it);
        // The panel goes with its last page.
        if (panel.pages.empty()) std::swap(window, panel.window);
    }
    DestroyWindow(page);
    StackPages();
    // The panel is destroyed after the lock is released and the page is gone.
    if (window) DestroyWindow(window);
}

void Interface::RollupMouseMessage(HWND, UINT message, WPARAM, LPARAM) {
    // Only messages from WM_MOUSEMOVE through WM_LBUTTONUP are counted.
    if (message < WM_MOUSEMOVE || message > WM_LBUTTONUP) return;
    std::lock_guard<std::mutex> guard(ThePanel().lock);
    ++ThePanel().mouseMessages;
}

IObjParam* GetIObjParam() { return static_cast<IObjParam*>(GetCOREInterface()); }

namespace HostApp {

std::vector<RollupPage> RollupPages() {
    std::lock_guard<std::mutex> guard(ThePanel().lock);
    return ThePanel().pages;
}

HWND CommandPanel() {
    std::lock_guard<std::mutex> guard(ThePanel().lock);
    return ThePanel().window;
}

bool ClickRollupTitle(HWND page) {
    Panel& panel = ThePanel();
    HWND window;
    bool closed;
    {
        std::lock_guard<std::mutex> guard(panel.lock);
        auto it = std::find_if(panel.pages.begin(), panel.pages.end(),
                               [&](const HostApp::RollupPage& p) { return p.page == page; });
        // Unknown pages, a hidden panel and a disabled main window all give false without any
        // change.
        if (it == panel.pages.end()) return false;
        window = panel.window;
        closed = !it->closed;
    }
    // A modal dialog disables the main window, and the panel with it.
    if (!IsWindowVisible(window) || !IsWindowEnabled(GetCOREInterface()->GetMAXHWnd()))
        return false;
    {
        std::lock_guard<std::mutex> guard(panel.lock);
        // Finds the page again, since the list may have changed while unlocked.
        for (HostApp::RollupPage& p : panel.pages)
            if (p.page == page) p.closed = closed;
    }
    ShowWindow(page, closed ? SW_HIDE : SW_SHOW);
    StackPages();
    return true;
}

size_t RollupMouseMessages() {
    std::lock_guard<std::mutex> guard(ThePanel().lock);
    return ThePanel().mouseMessages;
}

}  // namespace HostApp
