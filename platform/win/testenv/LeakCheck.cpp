// Linked into a test executable, this fails every test that leaves windows,
// GDI objects or modules behind, and turns the window-message watchdog into a
// test failure. Windows a test leaves are destroyed so the next test starts clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "win/gdi.h"
#include "win/user_input.h"
#include "win/win_system.h"
#include "win/window.h"
#include "win/window_table.h"

namespace {

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

class LeakCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        WinStandIn::SetWatchdogHandler(
            [](const std::string& reason) { ADD_FAILURE() << "watchdog: " << reason; });
        windows_ = WinStandIn::LiveWindows();
        gdi_ = WinStandIn::LiveGdiObjects();
        modules_ = WinStandIn::LiveModules();
        before_ = WinStandIn::TopLevelWindows();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        const size_t windows = WinStandIn::LiveWindows();
        if (windows > windows_) {
            std::string names;
            for (HWND w : WinStandIn::TopLevelWindows()) {
                if (std::find(before_.begin(), before_.end(), w) != before_.end()) continue;
                WinStandIn::WindowState state;
                if (!WinStandIn::ReadWindow(w, state)) continue;
                names += " " + Utf8(state.className) + " \"" + Utf8(state.text) + "\"";
                DestroyWindow(w);
            }
            ADD_FAILURE() << "the test left " << windows - windows_
                          << " window(s) behind:" << names;
        }
        EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi_) << "GDI objects left behind";
        EXPECT_EQ(WinStandIn::LiveModules(), modules_) << "modules left registered";
        WinStandIn::SetWatchdogHandler(nullptr);
    }

    size_t windows_ = 0, gdi_ = 0, modules_ = 0;
    std::vector<HWND> before_;
};

// Registered before main runs, so every test of the executable is checked.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
    return true;
}();

}  // namespace
