#include <gtest/gtest.h>

#include <string>

#include "RolloutTestModule.h"
#include "UserActions.h"
#include "WindowDump.h"
#include "ui/GroupRollout.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// The list window of the Groups rollout.
HWND GroupList(HWND rollout) { return GetWindow(rollout, GW_CHILD); }

// Row r's controls: the list's children are the four frame bars, then four
// windows per row.
HWND RowControl(HWND list, int row, int column) {
    return Children(list).at(static_cast<size_t>(4 + row * 4 + column));
}
enum Column { kCheck, kEye, kFrost, kName };

// One line per row: check mark, eye, frost, name, and "bold" for the active
// row's name and "locked" for a name closed to typing.
std::string Rows(HWND list) {
    std::string out;
    const std::vector<HWND> children = Children(list);
    for (size_t i = 4; i + 3 < children.size(); i += 4) {
        WinStandIn::WindowState check, eye, frost, name;
        WinStandIn::ReadWindow(children[i], check);
        WinStandIn::ReadWindow(children[i + 1], eye);
        WinStandIn::ReadWindow(children[i + 2], frost);
        WinStandIn::ReadWindow(children[i + 3], name);
        out += check.check == BST_CHECKED ? "[x] " : "[ ] ";
        out += WinStandIn::ImageSource(eye.image) == L"group_visible.bmp" ? "eye " : "--- ";
        out += WinStandIn::ImageSource(frost.image) == L"group_frozen.bmp" ? "ice " : "--- ";
        out += WinStandIn::WideToUtf8(name.text);
        if (HostApp::DescribeCustomControl(children[i + 3]).find(L"bold") != std::wstring::npos)
            out += " bold";
        if (!name.enabled) out += " locked";
        out += "\n";
    }
    return out;
}

// Where the frame bars stand: the top bar's top edge in the list, or -1
// when they are hidden.
int FrameTop(HWND list) {
    HWND top = Children(list).at(2);
    return IsWindowVisible(top) ? TopLeftIn(list, top).y : -1;
}

FakeScatterObject WithGroups(int n) {
    FakeScatterObject object;
    for (int i = 0; i < n; ++i) object.AddGroup();
    return object;
}

}  // namespace

using GroupRolloutTest = RolloutTest;

TEST_F(GroupRolloutTest, RolloutsOpenInOrderAndCloseReleasingEverythingTheyTook) {
    const size_t windows = WinStandIn::LiveWindows(), gdi = WinStandIn::LiveGdiObjects(),
                 interfaces = HostApp::LiveControlInterfaces();
    FakeScatterObject object = WithGroups(2);
    WinStandIn::ResetEventLog();
    Open(object);
    struct Expected {
        const wchar_t* title;
        int dialog;
        bool closed;
    };
    const Expected expected[] = {
        {L"About", 121, true},
        {L"Target Mesh", 113, false},
        {L"Presets", 106, false},
        {L"Groups", 102, false},
        {L"Select Models", 105, false},
        {L"Active Group Parameters", 103, false},
        {L"Generate", 114, false},
        {L"Display", 118, true},
        {L"Statistics", 117, true},
        {L"Modify Group Distribution", 115, true},
        {L"Convert / Export", 116, true},
    };
    const auto shown = HostApp::RollupPages();
    ASSERT_EQ(shown.size(), std::size(expected));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(WinStandIn::WideToUtf8(expected[i].title));
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].templateId, expected[i].dialog);
        EXPECT_EQ(shown[i].closed, expected[i].closed);
        EXPECT_EQ(shown[i].category, 4000);
        EXPECT_EQ(shown[i].page, pages[i]);
    }
    EXPECT_TRUE(GroupRolloutOpen());
    EXPECT_GT(WinStandIn::LiveWindows(), windows);
    // One per name edit, the Active Group Parameters rollout's spinners, the
    // brush spinner, the statistics' two header cells and two cells per group,
    // the target name edit and the try-limit and display spinners.
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces + 2 + 11 + 1 + 2 + 2 * 2 + 3);

    // Rollouts without their behaviour yet still show their templates' controls.
    EXPECT_NE(Driver::DumpWindowTree(Page(kModifyPage)).find("SpinnerControl id 1071"),
              std::string::npos);

    // Every rollout hands mouse moves, presses and releases to the host.
    const size_t forwarded = HostApp::RollupMouseMessages();
    for (HWND page : pages)
        for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) SendMessageW(page, m, 0, 0);
    EXPECT_EQ(HostApp::RollupMouseMessages(), forwarded + 3 * pages.size());

    // The Groups buttons each have a tooltip window of their own.
    std::vector<std::wstring> tips;
    for (const WinStandIn::Event& e : WinStandIn::Events(WinStandIn::EventKind::Message)) {
        WinStandIn::WindowState s;
        if (e.message == TTM_ADDTOOLW && WinStandIn::ReadWindow(e.window, s) &&
            GetWindow(e.window, GW_OWNER) == Page(kGroupsPage))
            tips.insert(tips.end(), s.tools.begin(), s.tools.end());
    }
    EXPECT_EQ(tips, (std::vector<std::wstring>{
                        L"Add new group with default settings", L"Clone active group to a new group",
                        L"Move active group up in the list", L"Move active group down in the list",
                        L"Delete active group"}));

    Close();
    EXPECT_TRUE(HostApp::RollupPages().empty());
    EXPECT_EQ(HostApp::CommandPanel(), nullptr);
    EXPECT_FALSE(GroupRolloutOpen());
    EXPECT_EQ(WinStandIn::LiveWindows(), windows);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi) << "brush and icons";
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
    // Hooks of a closed rollout touch nothing.
    SetEditedObject(&object);
    RefreshGroupList(&object);
    SetGroupRowFrozen(&object, 0, true);
    SetEditedObject(nullptr);
    EXPECT_EQ(WinStandIn::LiveWindows(), windows);
}

TEST_F(GroupRolloutTest, MetricsFollowTheScreenDensity) {
    struct Case {
        int dpi;
        int listHeight;  // 169 - button - gap
        int button;
        int icon;
        POINT secondName;
        int nameHeight;
    };
    const Case cases[] = {
        {96, 143, 22, 12, {47, 20}, 16},
        {120, 137, 27, 14, {53, 24}, 20},
        {144, 130, 33, 17, {66, 30}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        WinStandIn::SetPixelsPerInch(c.dpi);
        FakeScatterObject object = WithGroups(2);
        Open(object);
        HWND list = GroupList(Page(kGroupsPage));
        RECT r{};
        GetClientRect(list, &r);
        EXPECT_EQ(r.bottom, c.listHeight);
        GetClientRect(Children(Page(kGroupsPage)).at(1), &r);
        EXPECT_EQ(r.bottom, c.button);
        GetClientRect(RowControl(list, 0, kCheck), &r);
        EXPECT_EQ(r.right, c.icon);
        HWND name = RowControl(list, 1, kName);
        const POINT at = TopLeftIn(list, name);
        EXPECT_EQ(at.x, c.secondName.x);
        EXPECT_EQ(at.y, c.secondName.y);
        GetClientRect(name, &r);
        EXPECT_EQ(r.bottom, c.nameHeight);
        Close();
    }
    WinStandIn::SetPixelsPerInch(96);
}

TEST_F(GroupRolloutTest, ButtonsAddCopyMoveAndRemoveAndEnterRenames) {
    FakeScatterObject object = WithGroups(2);
    Open(object);
    HWND rollout = Page(kGroupsPage);
    HWND list = GroupList(rollout);
    const std::vector<HWND> controls = Children(rollout);
    HWND add = controls.at(1), copy = controls.at(2), up = controls.at(3), down = controls.at(4),
         remove = controls.at(5);
    // The row icons paint on the static brush over the host's text background.
    EXPECT_EQ(Driver::DumpWindowTree(list),
              "TessmoorGroupDialogProcClass id 0 \"\" at 0,0 size 162x143 enabled visible\n"
              "  TessmoorActiveGroupFrameProcClass id 0 \"\" at 0,0 size 2x20 enabled visible\n"
              "  TessmoorActiveGroupFrameProcClass id 0 \"\" at 160,0 size 2x20 enabled visible\n"
              "  TessmoorActiveGroupFrameProcClass id 0 \"\" at 2,0 size 158x2 enabled visible\n"
              "  TessmoorActiveGroupFrameProcClass id 0 \"\" at 2,18 size 158x2 enabled visible\n"
              "  Button id 0 \"\" at 2,4 size 12x12 enabled visible checked\n"
              "  Static id 0 \"\" at 17,4 size 12x12 enabled visible image \"group_visible.bmp\""
              " text-bg #4e4e4e brush #565656\n"
              "  Static id 0 \"\" at 32,4 size 12x12 enabled visible image \"group_nonfrozen.bmp\""
              " text-bg #4e4e4e brush #565656\n"
              "  CustEdit id 0 \"Group 0\" at 47,2 size 113x16 enabled visible bold\n"
              "  Button id 0 \"\" at 2,22 size 12x12 enabled visible checked\n"
              "  Static id 0 \"\" at 17,22 size 12x12 enabled visible image \"group_visible.bmp\""
              " text-bg #4e4e4e brush #565656\n"
              "  Static id 0 \"\" at 32,22 size 12x12 enabled visible image \"group_nonfrozen.bmp\""
              " text-bg #4e4e4e brush #565656\n"
              "  CustEdit id 0 \"Group 1\" at 47,20 size 113x16 enabled visible\n");

    // A press on the second name makes it active: bold, framed, focused.
    ASSERT_TRUE(Driver::ClickAt(list, {60, 25}));
    EXPECT_EQ(object.active, 1);
    EXPECT_EQ(object.selected, std::vector<int>{1});
    EXPECT_EQ(FrameTop(list), 18);
    EXPECT_EQ(GetFocus(), RowControl(list, 1, kName));
    EXPECT_EQ(Rows(list), "[x] eye --- Group 0\n[x] eye --- Group 1 bold\n");

    ASSERT_TRUE(Driver::Click(add));
    ASSERT_TRUE(Driver::Click(copy));
    EXPECT_EQ(Rows(list),
              "[x] eye --- Group 0\n[x] eye --- Group 1 bold\n[x] eye --- Group 2\n"
              "[x] eye --- Group 1 (Copy)\n");
    ASSERT_TRUE(Driver::Click(up));
    EXPECT_EQ(Rows(list),
              "[x] eye --- Group 1 bold\n[x] eye --- Group 0\n[x] eye --- Group 2\n"
              "[x] eye --- Group 1 (Copy)\n");
    EXPECT_EQ(FrameTop(list), 0) << "the frame follows the active row";
    ASSERT_TRUE(Driver::Click(up)) << "the first row stays first";
    EXPECT_EQ(object.active, 0);
    ASSERT_TRUE(Driver::Click(down));
    ASSERT_TRUE(Driver::Click(down));
    EXPECT_EQ(object.active, 2);

    // Rename: the name typed over, then Enter.
    ASSERT_TRUE(Driver::ClickAt(list, {60, 2 + 3 * 18 + 5}));
    ASSERT_TRUE(Driver::Type(RowControl(list, 3, kName), std::wstring(14, L'\b') + L"Rocks\r"));
    EXPECT_EQ(object.groups[3]->name, L"Rocks");

    // Removing the last row makes the new last one active; the only one, none.
    ASSERT_TRUE(Driver::Click(remove));
    EXPECT_EQ(Rows(list), "[x] eye --- Group 0\n[x] eye --- Group 2\n[x] eye --- Group 1 bold\n");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Driver::Click(remove));
    EXPECT_EQ(Rows(list), "");
    EXPECT_EQ(object.active, -1);
    EXPECT_EQ(FrameTop(list), -1) << "no frame without rows";
    ASSERT_TRUE(Driver::Click(remove)) << "nothing to remove";
    ASSERT_TRUE(Driver::Click(add));
    EXPECT_EQ(Rows(list), "[x] eye --- Group 4 bold\n") << "the first group becomes active";
    Close();
}

TEST_F(GroupRolloutTest, RowIconsToggleEnabledVisibleAndFrozenWithoutSelecting) {
    FakeScatterObject object = WithGroups(3);
    Open(object);
    HWND list = GroupList(Page(kGroupsPage));
    ASSERT_TRUE(Driver::Click(RowControl(list, 1, kCheck)));
    EXPECT_FALSE(object.groups[1]->enabled);
    ASSERT_TRUE(Driver::ClickAt(list, {20, 2 + 18 + 6}));  // the eye of row 1
    EXPECT_FALSE(object.groups[1]->visible);
    EXPECT_EQ(object.refreshes, 1);
    ASSERT_TRUE(Driver::ClickAt(list, {35, 2 + 2 * 18 + 6}));  // the frost of row 2
    EXPECT_TRUE(object.groups[2]->frozen);
    EXPECT_EQ(object.refreshes, 2);
    EXPECT_EQ(Rows(list), "[x] eye --- Group 0 bold\n[ ] --- --- Group 1\n[x] eye ice Group 2 locked\n");
    EXPECT_TRUE(object.selected.empty()) << "icons and check boxes select nothing";

    // A frozen group's name makes it active, but stays closed to typing.
    ASSERT_TRUE(Driver::ClickAt(list, {60, 2 + 2 * 18 + 5}));
    EXPECT_EQ(object.active, 2);
    EXPECT_EQ(Rows(list), "[x] eye --- Group 0\n[ ] --- --- Group 1\n[x] eye ice Group 2 bold locked\n");
    EXPECT_FALSE(Driver::Type(RowControl(list, 2, kName), L"x"));
    EXPECT_EQ(object.groups[2]->name, L"Group 2");
    ASSERT_TRUE(Driver::ClickAt(list, {35, 2 + 2 * 18 + 6}));
    EXPECT_EQ(Rows(list), "[x] eye --- Group 0\n[ ] --- --- Group 1\n[x] eye --- Group 2 bold\n");
    Close();
}

TEST_F(GroupRolloutTest, ScrollBarAppearsWhenRowsOutgrowTheListAndWheelAndBarAgree) {
    FakeScatterObject object = WithGroups(7);
    Open(object);
    HWND list = GroupList(Page(kGroupsPage));
    // 7 rows fill 7 x 18 + 4 = 130 pixels exactly.
    ASSERT_TRUE(Driver::Resize(list, 162, 130));
    RefreshGroupList(&object);
    WinStandIn::WindowState state;
    WinStandIn::ReadWindow(list, state);
    EXPECT_FALSE(state.verticalScroll);
    RECT r{};
    GetClientRect(RowControl(list, 0, kName), &r);
    EXPECT_EQ(r.right, 162 - 4 - 45);
    Driver::Wheel(list, -120);
    EXPECT_EQ(TopLeftIn(list, RowControl(list, 0, kName)).y, 2) << "no scrolling without a bar";

    for (int i = 0; i < 5; ++i) object.AddGroup();
    RefreshGroupList(&object);
    ASSERT_TRUE(WinStandIn::ReadWindow(list, state));
    EXPECT_TRUE(state.verticalScroll);
    EXPECT_EQ(state.scrollMax, 2 + 12 * 18);
    EXPECT_EQ(state.scrollPage, 130);
    GetClientRect(RowControl(list, 0, kName), &r);
    EXPECT_EQ(r.right, 162 - 4 - 45 - GetSystemMetrics(SM_CXVSCROLL)) << "names make room for it";

    // Wheel and scroll bar move one offset: the first name always stands at
    // 2 minus the bar's position, and the last page ends the content.
    auto firstNameY = [&] { return TopLeftIn(list, RowControl(list, 0, kName)).y; };
    auto barPosition = [&] {
        WinStandIn::ReadWindow(list, state);
        return state.scrollPosition;
    };
    Driver::Wheel(list, -120);
    EXPECT_EQ(barPosition(), 3);
    ASSERT_TRUE(Driver::Scroll(list, SB_LINEDOWN));
    EXPECT_EQ(barPosition(), 4);
    EXPECT_EQ(firstNameY(), 2 - 4);
    for (int i = 0; i < 40; ++i) Driver::Wheel(list, -120);
    EXPECT_EQ(barPosition(), 2 + 12 * 18 - 130 + 1);
    ASSERT_TRUE(Driver::Scroll(list, SB_PAGEDOWN));
    ASSERT_TRUE(Driver::DragThumb(list, 50));
    EXPECT_EQ(barPosition(), 50);
    Driver::Wheel(list, 120);
    EXPECT_EQ(barPosition(), 47);
    EXPECT_EQ(firstNameY(), 2 - 47);

    // A press in the scrolled list selects the row under it, and the frame
    // stands around that row where it is shown.
    ASSERT_TRUE(Driver::ClickAt(list, {60, 2 + 5 * 18 - 47 + 5}));
    EXPECT_EQ(object.active, 5);
    EXPECT_EQ(FrameTop(list), 2 + 5 * 18 - 47 - 2);
    // A press on the frame's bottom bar is a press on the list there: still row 5.
    ASSERT_TRUE(Driver::ClickAt(list, {60, 2 + 5 * 18 - 47 + 17}));
    EXPECT_EQ(object.selected, (std::vector<int>{5, 5}));

    // Rebuilding shows the list from the top again, framed around the active row.
    RefreshGroupList(&object);
    EXPECT_EQ(barPosition(), 0);
    EXPECT_EQ(firstNameY(), 2);
    EXPECT_EQ(FrameTop(list), 2 + 5 * 18 - 2);
    Close();
}

TEST_F(GroupRolloutTest, HooksOfAnObjectNotEditedLeaveTheRowsAlone) {
    FakeScatterObject edited = WithGroups(2), other = WithGroups(3);
    Open(edited);
    HWND list = GroupList(Page(kGroupsPage));
    const std::string before = Driver::DumpWindowTree(list);
    RefreshGroupList(&other);
    SetGroupRowFrozen(&other, 0, true);
    RefreshGroupList(nullptr);
    EXPECT_EQ(Driver::DumpWindowTree(list), before);
    SetGroupRowFrozen(&edited, 0, true);
    EXPECT_EQ(Rows(list), "[x] eye ice Group 0 bold locked\n[x] eye --- Group 1\n");
    Close();
}
