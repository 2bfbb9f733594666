/*
 * Registers a dialog script written to a temporary file as a module, and before each test adds
 * three rollup pages built from it to the command panel, with the middle one closed; TearDown
 * deletes them and the module. The tests click page titles through the host. They check each
 * page's closed flag, its visibility, its place in the panel, the height of the drawn panel
 * picture, and that a page's controls keep their state while it is closed. Clicks that reach no
 * title, that come while the main window is disabled, or that name a deleted page must change
 * nothing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PanelPicture.h"
#include "UserActions.h"
#include "host/host_ui.h"
#include "host_sdk.h"
#include "win/win_system.h"
#include "win_api.h"

namespace {

// Dialog template 200 is the one SetUp asks for through MAKEINTRESOURCEW(200); its two control ids
// are kCheck and kEdit, so every page has one checkbox and one edit field.
const char* const kScript = R"(
200 DIALOGEX 0, 0, 108, 40
STYLE DS_SETFONT | WS_CHILD | WS_VISIBLE
FONT 8, "MS Sans Serif"
BEGIN
    AUTOCHECKBOX    "Keep",1200,4,4,60,10
    EDITTEXT        1201,4,18,60,12
END
)";

constexpr int kCheck = 1200, kEdit = 1201;

// Messages the pages got, in order.
std::vector<std::pair<HWND, UINT>> received;

// Logs each message with its page into received and returns nonzero only for WM_INITDIALOG, so
// every other message counts as unhandled.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM) {
    received.emplace_back(page, message);
    return message == WM_INITDIALOG;
}

class HostRollupPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the script path differ between processes and
        // between tests, so no run reads another run's file.
        script_ = ::testing::TempDir() + "rollup_panel_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rc";
        // The temporary stream is destroyed, and so closed, at the end of this statement, so the
        // script is complete on disk before RegisterModule reads it.
        std::ofstream(script_) << kScript;
        module_ = WinStandIn::RegisterModule("rollup panel test", script_);
        IObjParam* ip = GetIObjParam();
        // Pages are added top to bottom; Closed relies on HostApp::RollupPages() listing them in
        // the same order as pages_.
        for (const auto& [title, flags] :
             {std::pair{L"Top", 0u}, {L"Middle", APPENDROLL_CLOSED}, {L"Bottom", 0u}})
            pages_.push_back(
                ip->AddRollupPage(module_, MAKEINTRESOURCEW(200), PageProc, title, 0, flags));
    }
    void TearDown() override {
        for (HWND page : pages_) GetIObjParam()->DeleteRollupPage(page);
        WinStandIn::UnregisterModule(module_);
        std::remove(script_.c_str());
        // received is global, so it is emptied here, or the next test would see this test's
        // messages.
        received.clear();
    }
    // Converts the page's top-left corner from screen coordinates to command-panel client
    // coordinates, so positions compare within the panel wherever the panel sits.
    int PageY(size_t i) const {
        RECT r{};
        GetWindowRect(pages_[i], &r);
        POINT p{r.left, r.top};
        ScreenToClient(HostApp::CommandPanel(), &p);
        return p.y;
    }
    int PageHeight(size_t i) const {
        RECT r{};
        GetClientRect(pages_[i], &r);
        return r.bottom - r.top;
    }
    bool Closed(size_t i) const { return HostApp::RollupPages().at(i).closed; }

    std::string script_;
    HINSTANCE module_ = nullptr;
    std::vector<HWND> pages_;
};

}  // namespace

TEST_F(HostRollupPanelTest, AClickOnTheTitleOpensAClosedPageAndASecondClosesIt) {
    ASSERT_EQ(pages_.size(), 3u);
    ASSERT_TRUE(pages_[0] && pages_[1] && pages_[2]);
    const HWND middle = pages_[1];
    const HWND check = GetDlgItem(middle, kCheck), edit = GetDlgItem(middle, kEdit);

    // Added closed: only the title shows, its controls are out of the user's reach.
    EXPECT_TRUE(Closed(1));
    EXPECT_FALSE(IsWindowVisible(middle));
    EXPECT_FALSE(Driver::Click(check));
    const int topY = PageY(0), closedBottomY = PageY(2);
    EXPECT_GT(PageY(1), topY + PageHeight(0)) << "a title bar stands between pages";
    EXPECT_GT(closedBottomY, PageY(1)) << "the closed page's title bar keeps its place";
    const int closedPicture = Picture::DrawCommandPanel().Height();

    // Keeps only the messages caused by the click that follows, which the check on toMiddle relies
    // on.
    received.clear();
    ASSERT_TRUE(Driver::ClickRollupTitle(middle));
    EXPECT_FALSE(Closed(1));
    EXPECT_TRUE(IsWindowVisible(middle));
    EXPECT_EQ(PageY(0), topY);
    // The bottom page moves down by exactly the opened page's client height: with the bottom title
    // at y and a middle height of h, it ends at y + h.
    EXPECT_EQ(PageY(2), closedBottomY + PageHeight(1)) << "the page below moves down";
    EXPECT_EQ(Picture::DrawCommandPanel().Height(), closedPicture + PageHeight(1) + 4)
        << "the picture draws the opened page's dialog";
    std::vector<UINT> toMiddle;
    for (const auto& [page, message] : received)
        if (page == middle) toMiddle.push_back(message);
    // No WM_INITDIALOG arrives here, because the page already exists from AddRollupPage and
    // opening it only shows it.
    EXPECT_EQ(toMiddle, std::vector<UINT>{WM_SHOWWINDOW}) << "the page is shown and told nothing else";

    // Open, its controls take input.
    ASSERT_TRUE(Driver::Click(check));
    ASSERT_TRUE(Driver::Type(edit, L"12"));

    ASSERT_TRUE(Driver::ClickRollupTitle(middle));
    EXPECT_TRUE(Closed(1));
    EXPECT_TRUE(IsWindow(middle)) << "closing keeps the page alive";
    EXPECT_FALSE(IsWindowVisible(middle));
    EXPECT_EQ(PageY(2), closedBottomY) << "the page below moves back up";
    EXPECT_EQ(Picture::DrawCommandPanel().Height(), closedPicture);

    // Open again: the controls show what the user left in them.
    ASSERT_TRUE(Driver::ClickRollupTitle(middle));
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    wchar_t text[8] = {};
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::wstring(text), L"12");

    // An open page closes the same way and moves the pages below up.
    const int openBottomY = PageY(2);
    ASSERT_TRUE(Driver::ClickRollupTitle(pages_[0]));
    EXPECT_TRUE(Closed(0));
    // Closing the top page pulls the bottom page up by the top page's client height.
    EXPECT_EQ(PageY(2), openBottomY - PageHeight(0));
}

TEST_F(HostRollupPanelTest, ClicksThatReachNoTitleChangeNothing) {
    HWND loose = CreateWindowExW(0, L"Static", L"loose", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                 GetCOREInterface()->GetMAXHWnd(), nullptr, nullptr, nullptr);
    HWND control = GetDlgItem(pages_[0], kCheck);
    struct Case {
        const char* name;
        HWND window;
    } cases[] = {{"no window", nullptr}, {"a window outside the panel", loose},
                 {"a control on a page", control}, {"the panel itself", HostApp::CommandPanel()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs under its own trace, so a failure names the window that was wrongly taken
        // for a title.
        EXPECT_FALSE(HostApp::ClickRollupTitle(c.window));
    }
    DestroyWindow(loose);

    // While a modal dialog has the main window disabled, the panel takes no click.
    EnableWindow(GetCOREInterface()->GetMAXHWnd(), FALSE);
    EXPECT_FALSE(HostApp::ClickRollupTitle(pages_[1]));
    EnableWindow(GetCOREInterface()->GetMAXHWnd(), TRUE);
    EXPECT_TRUE(Closed(1));
    EXPECT_FALSE(IsWindowVisible(pages_[1]));

    // A page that was deleted is no title to click.
    GetIObjParam()->DeleteRollupPage(pages_[1]);
    EXPECT_FALSE(HostApp::ClickRollupTitle(pages_[1]));
    // The deleted handle leaves pages_ so that TearDown does not delete it a second time.
    pages_.erase(pages_.begin() + 1);
    ASSERT_EQ(HostApp::RollupPages().size(), 2u);
}
