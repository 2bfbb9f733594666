/*
 * Checks the modify rollout's deletion tools and the statistics table, then follows viewport input
 * through those tools to the volumes, rays and strokes the edited object receives. The fixture
 * counts live windows, control interfaces and cursors in SetUp. TearDown pops every command mode,
 * resets the screen density and the time, and then expects those counts to be back where they
 * started, so each test must release everything it creates. Helpers read a window's text, a status
 * cell's text and a client rectangle, and Cells lists the statistics cells in the window table's
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DumpLines.h"
#include "RolloutTestModule.h"
#include "UserActions.h"
#include "host/viewports.h"
#include "ui/DeleteModelsRollout.h"
#include "ui/DeleteModes.h"
#include "ui/StatsRollout.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// Reads at most 63 characters plus the terminator, so a longer caption comes back cut.
std::wstring Text(HWND window) {
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

// What a status cell shows.
std::wstring Status(HWND cell) {
    ICustStatus* status = GetICustStatus(cell);
    // A child without a status interface yields a question mark, so it still takes a place in the
    // list being compared.
    if (!status) return L"?";
    wchar_t text[64] = {};
    status->GetText(text, 64);
    // Each Get is paired with a Release, so the interface count that TearDown checks is not raised
    // by reading.
    ReleaseICustStatus(status);
    return text;
}

RECT ClientRect(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

class ViewportRolloutsTest : public RolloutTest {
protected:
    void SetUp() override {
        windows = WinStandIn::LiveWindows();
        interfaces = HostApp::LiveControlInterfaces();
        cursors = HostApp::LiveCursors();
    }
    void TearDown() override {
        while (GetCOREInterface()->GetCommandMode()) GetCOREInterface()->PopCommandMode();
        WinStandIn::SetPixelsPerInch(96);
        GetCOREInterface()->SetTime(0);
        // Any window, interface or cursor left over after Close makes these checks fail.
        EXPECT_EQ(WinStandIn::LiveWindows(), windows);
        EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
        EXPECT_EQ(HostApp::LiveCursors(), cursors);
    }
    HWND Control(int id) const { return GetDlgItem(Page(kModifyPage), id); }
    // The table is the statistics page's first child.
    HWND Table() const { return GetWindow(Page(kStatisticsPage), GW_CHILD); }
    // The table's cells, two per row after the header row, as they show.
    std::vector<std::wstring> Cells() const {
        std::vector<std::wstring> texts;
        for (HWND cell : Children(Table())) texts.push_back(Status(cell));
        return texts;
    }

    size_t windows = 0, interfaces = 0, cursors = 0;
};

}  // namespace

TEST_F(ViewportRolloutsTest, ModifyGroupDistributionOpensWithItsTipsAndBrushSize) {
    FakeScatterObject object;
    object.AddGroup();
    Open(object);
    // The expected tooltips, in the order the page adds them; they are read back from the
    // TTM_ADDTOOLW messages of tooltip windows owned by the modify page.
    const std::vector<std::pair<int, std::wstring>> tips = {
        {1063, L"Remove models with rectangular selection"},
        {1066, L"Remove individual models by clicking on them"},
        {1067, L"Remove models by brushing over them"},
        {1005, L"Undo last change"},
        {1065, L"Generate the distribution again, but only on triangles from which models were "
               L"deleted"}};
    std::vector<std::wstring> shown;
    for (const WinStandIn::Event& e : WinStandIn::Events(WinStandIn::EventKind::Message)) {
        WinStandIn::WindowState s;
        if (e.message == TTM_ADDTOOLW && WinStandIn::ReadWindow(e.window, s) &&
            GetWindow(e.window, GW_OWNER) == Page(kModifyPage))
            shown.insert(shown.end(), s.tools.begin(), s.tools.end());
    }
    std::vector<std::wstring> expected;
    for (const auto& tip : tips) expected.push_back(tip.second);
    EXPECT_EQ(shown, expected);

    ISpinnerControl* spinner = GetISpinner(Control(1071));
    ASSERT_NE(spinner, nullptr);
    // The brush size spinner opens at 5.0.
    EXPECT_FLOAT_EQ(spinner->GetFVal(), 5.0f);
    // Its limits are given as ints, but it is linked as a float edit.
    ASSERT_TRUE(Driver::Spin(Control(1071), 1));
    EXPECT_FLOAT_EQ(spinner->GetFVal(), 5.5f);
    EXPECT_EQ(ControlState(Page(kModifyPage), 1068), "CustEdit id 1068 \"5.500\" enabled visible");
    EXPECT_EQ(ControlState(Page(kModifyPage), 1071),
              "SpinnerControl id 1071 \"\" enabled visible value 5.500");
    // Large spins clamp to the range 0 to 100.
    ASSERT_TRUE(Driver::Spin(Control(1071), -1000));
    EXPECT_FLOAT_EQ(spinner->GetFVal(), 0.0f);
    ASSERT_TRUE(Driver::Spin(Control(1071), 1000));
    EXPECT_FLOAT_EQ(spinner->GetFVal(), 100.0f);
    // Released so that TearDown's interface count matches.
    ReleaseISpinner(spinner);
    Close();
}

TEST_F(ViewportRolloutsTest, ToolButtonsBeginADeletionAndToggleTheirModeWithinTheValidity) {
    FakeScatterObject object;
    object.AddGroup();
    Open(object);
    // The page is opened by its title so that its buttons take clicks.
    OpenByTitle(kModifyPage);
    Interface* ip = GetCOREInterface();
    struct Tool {
        int button;
        CommandMode* mode;
        const wchar_t* text;
        std::vector<int> disabled;
    };
    // Each tool names its command mode, its idle caption, and the controls it disables while it
    // runs: the two other tools, the spinner and the regenerate button.
    const Tool tools[] = {
        {1063, GetAreaDeleteMode(), L"Delete Area", {1066, 1067, 1071, 1065}},
        {1066, GetOneDeleteMode(), L"Delete Model", {1063, 1067, 1071, 1065}},
        {1067, GetBrushDeleteMode(), L"Delete Brush", {1063, 1066, 1071, 1065}},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.button);
        // Read before each tool so that each turn of the loop checks only its own two presses.
        const int begun = object.deletionsBegun;
        ASSERT_TRUE(Driver::Click(Control(tool.button)));
        EXPECT_EQ(object.deletionsBegun, begun + 1);
        EXPECT_EQ(ip->GetCommandMode(), tool.mode);
        EXPECT_EQ(Text(Control(tool.button)), L"Finish");
        // The tool disables the other controls it names, the spinner's own
        // window among them; Undo and the brush size edit stay usable.
        for (int id : {1063, 1066, 1067, 1005, 1065, 1068, 1071}) {
            // A control is expected to be disabled only if the tool lists it.
            const bool off = std::count(tool.disabled.begin(), tool.disabled.end(), id) > 0;
            EXPECT_NE(ControlLine(Page(kModifyPage), id).find(off ? " disabled " : " enabled "),
                      std::string::npos)
                << ControlLine(Page(kModifyPage), id);
        }
        ASSERT_TRUE(Driver::Click(Control(tool.button)));
        EXPECT_EQ(object.deletionsBegun, begun + 2) << "the press that ends a tool begins too";
        EXPECT_EQ(ip->GetCommandMode(), nullptr);
        EXPECT_EQ(Text(Control(tool.button)), tool.text);
        // Ending the tool enables each control it had disabled.
        for (int id : tool.disabled) EXPECT_TRUE(IsWindowEnabled(Control(id))) << id;
    }
    // Across the three runs, the object built its grid once, with the brush size 5.0, and cleared
    // it once.
    EXPECT_EQ(object.gridBuilds, (std::vector<double>{5.0}));
    EXPECT_EQ(object.gridClears, 1);

    // Outside the object's validity no tool starts.
    object.validity = Interval(10, 20);
    // 9 and 21 lie just outside the interval 10 to 20, so the click starts no mode.
    for (TimeValue t : {9, 21}) {
        ip->SetTime(t);
        ASSERT_TRUE(Driver::Click(Control(1063)));
        EXPECT_EQ(ip->GetCommandMode(), nullptr) << t;
    }
    // 20 is the interval's end and still inside it, so the area tool starts.
    ip->SetTime(20);
    ASSERT_TRUE(Driver::Click(Control(1063)));
    EXPECT_EQ(ip->GetCommandMode(), GetAreaDeleteMode());
    // Closing the rollouts ends the running tool through the object's edit end.
    LeaveDeleteModes();
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    // Leaving the mode also puts back the idle caption.
    EXPECT_EQ(Text(Control(1063)), L"Delete Area");
    Close();
}

TEST_F(ViewportRolloutsTest, UndoRegenerateAndTheButtonHooks) {
    FakeScatterObject object;
    object.AddGroup();
    Open(object);
    OpenByTitle(kModifyPage);
    ASSERT_TRUE(Driver::Click(Control(1005)));
    ASSERT_TRUE(Driver::Click(Control(1065)));
    // Undo calls UndoLastDeletion, while Regenerate commits the deletions first and then generates
    // only the deleted areas.
    EXPECT_EQ(object.calls, (std::vector<std::string>{"UndoLastDeletion", "CommitDeletions",
                                                      "Generate only deleted areas"}));
    // EnableDeleteTools switches the three tools and the spinner together.
    EnableDeleteTools(&object, false);
    for (int id : {1063, 1066, 1067, 1071}) EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
    EnableDeleteTools(&object, true);
    for (int id : {1063, 1066, 1067, 1071}) EXPECT_TRUE(IsWindowEnabled(Control(id))) << id;
    EnableUndoButton(&object, false);
    EnableRegenerateButton(&object, false);
    EXPECT_FALSE(IsWindowEnabled(Control(1005)));
    EXPECT_FALSE(IsWindowEnabled(Control(1065)));
    // Another object's calls leave the buttons alone.
    FakeScatterObject other;
    EnableUndoButton(&other, true);
    EXPECT_FALSE(IsWindowEnabled(Control(1005)));
    Close();

    // Closed, the hooks find nothing and the buttons start nothing.
    EnableDeleteTools(&object, true);
    EnableUndoButton(&object, true);
    // With no page open, toggling the area tool leaves the host with no command mode.
    ToggleAreaDeleteMode();
    EXPECT_EQ(GetCOREInterface()->GetCommandMode(), nullptr);
}

TEST_F(ViewportRolloutsTest, StatisticsShowAHeaderAndOneRowPerGroupWithItsCount) {
    FakeScatterObject object;
    Open(object);
    // With no groups, the table holds only the two header cells.
    EXPECT_EQ(Cells(), (std::vector<std::wstring>{L"GROUP", L"# MODELS"}));
    WinStandIn::WindowState table;
    WinStandIn::ReadWindow(Table(), table);
    // A bar counts as shown only when the table has the vertical style and a positive range.
    EXPECT_FALSE(table.verticalScroll && table.scrollMax > 0) << "no bar without rows";
    Close();

    object.AddGroup();
    object.AddGroup();
    // One count per group, in group order.
    object.counts = {12345, 0};
    Open(object);
    EXPECT_EQ(Cells(), (std::vector<std::wstring>{L"GROUP", L"# MODELS", L"Group 0", L"12345",
                                                  L"Group 1", L"0"}));
    // A deletion rewrites only the counts; a rename rebuilds the rows.
    object.counts = {7, 3};
    object.groups[0]->name = L"Moss";
    // UpdateStatisticsCounts rewrites only the count cells and keeps the old name cell, so Moss
    // does not show yet.
    UpdateStatisticsCounts(&object);
    EXPECT_EQ(Cells(), (std::vector<std::wstring>{L"GROUP", L"# MODELS", L"Group 0", L"7",
                                                  L"Group 1", L"3"}));
    // RebuildStatistics recreates the rows and so picks up the new name.
    RebuildStatistics(&object);
    EXPECT_EQ(Cells(), (std::vector<std::wstring>{L"GROUP", L"# MODELS", L"Moss", L"7",
                                                  L"Group 1", L"3"}));
    FakeScatterObject other;
    other.AddGroup();
    // Another object's rebuild is ignored, so six cells remain: two for the header and two for
    // each of the two groups.
    RebuildStatistics(&other);
    EXPECT_EQ(Cells().size(), 6u) << "another object's groups are not shown";

    // Closed and opened again: the same table, nothing left over.
    Close();
    // Close released every status interface the table had taken.
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
    Open(object);
    EXPECT_EQ(Cells(), (std::vector<std::wstring>{L"GROUP", L"# MODELS", L"Moss", L"7",
                                                  L"Group 1", L"3"}));
    Close();
}

TEST_F(ViewportRolloutsTest, StatisticsScrollOnlyWhenTheRowsDoNotFit) {
    FakeScatterObject object;
    Open(object);
    // Opened once with no groups, only to measure the table's client area.
    const RECT client = ClientRect(Table());
    Close();
    // 16 is the row height at the default 96 dpi; exactly this many groups shows no bar, and one
    // more shows one.
    const int fitting = client.bottom / 16;
    for (int groups : {fitting, fitting + 1}) {
        SCOPED_TRACE(groups);
        FakeScatterObject many;
        for (int i = 0; i < groups; ++i) many.AddGroup();
        Open(many);
        WinStandIn::WindowState table;
        WinStandIn::ReadWindow(Table(), table);
        const bool bar = groups > fitting;
        EXPECT_EQ(table.verticalScroll && table.scrollMax > 0, bar);
        const RECT name = ClientRect(Children(Table()).at(0));
        // The name cell loses the bar's width when the bar shows, then the 4-pixel gap and the
        // 70-pixel count column.
        EXPECT_EQ(name.right, client.right - (bar ? GetSystemMetrics(SM_CXVSCROLL) : 0) - 4 - 70);
        if (bar) {
            // The header row and the rows, from pixel 0 to their last one.
            EXPECT_EQ(table.scrollMin, 0);
            // The range covers the header and every row: for example, 10 groups give 11 rows and a
            // range of 0 to 175.
            EXPECT_EQ(table.scrollMax, (groups + 1) * 16 - 1);
            // The page is the client height, so the bar's last position is the range's end minus
            // the page plus one.
            EXPECT_EQ(table.scrollPage, client.bottom);
            EXPECT_EQ(table.scrollPosition, 0);
        }
        Close();
    }
}

// The bar's position is the table's offset: the header stands at minus the
// position whatever moved it, and scrolling back brings it whole to the top.
TEST_F(ViewportRolloutsTest, StatisticsScrollMovesTheTableAsFarAsTheBar) {
    FakeScatterObject object;
    for (int i = 0; i < 20; ++i) object.AddGroup();
    Open(object);
    OpenByTitle(kStatisticsPage);
    HWND table = Table();
    HWND header = Children(table).at(0);
    // 20 groups plus the header make 21 rows of 16 pixels, or 336 pixels; with a 200-pixel client,
    // for example, the last position would be 136.
    const int last = 21 * 16 - ClientRect(table).bottom;
    auto expectAt = [&](int position, const char* step) {
        WinStandIn::WindowState state;
        WinStandIn::ReadWindow(table, state);
        EXPECT_EQ(state.scrollPosition, position) << step;
        EXPECT_EQ(TopLeftIn(table, header).y, -position) << step;
    };
    expectAt(0, "opened");
    ASSERT_TRUE(Driver::Scroll(table, SB_LINEDOWN));
    expectAt(1, "one line down");
    ASSERT_TRUE(Driver::Scroll(table, SB_LINEUP));
    expectAt(0, "one line up: the header shows whole");
    ASSERT_TRUE(Driver::Scroll(table, SB_LINEUP));
    expectAt(0, "nothing above the header");
    // A negative delta scrolls down; with the default three lines and one pixel per line, a notch
    // moves three pixels.
    Driver::Wheel(table, -WHEEL_DELTA);
    expectAt(3, "a notch back scrolls three lines down");
    // The bar and the wheel share one offset: a line down from 3 gives 4, and a notch up from 4
    // gives 1.
    ASSERT_TRUE(Driver::Scroll(table, SB_LINEDOWN));
    expectAt(4, "the bar goes on from where the wheel left it");
    Driver::Wheel(table, WHEEL_DELTA);
    expectAt(1, "and the wheel from where the bar left it");
    ASSERT_TRUE(Driver::Scroll(table, SB_BOTTOM));
    expectAt(last, "the last page ends with the last row");
    ASSERT_TRUE(Driver::Scroll(table, SB_TOP));
    expectAt(0, "back at the top");
    Close();
}

TEST_F(ViewportRolloutsTest, StatisticsMetricsFollowTheScreen) {
    struct Case {
        int dpi;
        StatisticsMetrics metrics;
    };
    // Each case scales the 96-dpi values 16, 70 and 4: at 144 dpi they become 24, 105 and 6, and
    // at 120 dpi 70 times 1.25 is 87.5, expected here as 87.
    for (const Case& c : {Case{96, {16, 70, 4}}, Case{144, {24, 105, 6}}, Case{120, {20, 87, 5}}}) {
        SCOPED_TRACE(c.dpi);
        WinStandIn::SetPixelsPerInch(c.dpi);
        FakeScatterObject object;
        object.AddGroup();
        Open(object);
        const StatisticsMetrics m = CurrentStatisticsMetrics();
        EXPECT_EQ(m.rowHeight, c.metrics.rowHeight);
        EXPECT_EQ(m.countWidth, c.metrics.countWidth);
        EXPECT_EQ(m.gap, c.metrics.gap);
        // Child 3 is the first group's count cell, after the two header cells and the group's name
        // cell, so its height is one row.
        EXPECT_EQ(ClientRect(Children(Table()).at(3)).bottom, c.metrics.rowHeight);
        Close();
    }
}

namespace {

// Two volumes match only when their kind, origin, direction, plane count and each plane's point
// and normal compare equal, with no tolerance.
bool SameVolume(const SelectionVolume& a, const SelectionVolume& b) {
    if (a.orthographic != b.orthographic || !(a.origin == b.origin) ||
        !(a.direction == b.direction) || a.planes.size() != b.planes.size())
        return false;
    for (size_t i = 0; i < a.planes.size(); ++i)
        if (!(a.planes[i].point == b.planes[i].point) || !(a.planes[i].normal == b.planes[i].normal))
            return false;
    return true;
}

}  // namespace

TEST_F(ViewportRolloutsTest, TheToolsTurnViewportStrokesIntoVolumesAndRays) {
    // The static keeps the viewport from the first run of this test for any later run.
    static HWND viewport = HostApp::CreateViewport(L"Tools");
    FakeScatterObject object;
    object.AddGroup();
    Open(object);
    OpenByTitle(kModifyPage);
    ViewExp& view = GetCOREInterface()->GetViewExp(viewport);
    // The camera looks down from above and to one side onto the ground plane, with z up.
    const Matrix3 camera = CameraLookAt(Point3(3, -4, 30), Point3(1, 1, 0), Point3(0, 0, 1));
    // Each pass runs the same strokes, first in a perspective view and then in an orthographic
    // one.
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        if (perspective)
            view.SetPerspective(camera, 1.2f);
        else
            view.SetOrthographic(camera, 40.0f);
        object.volumes.clear();
        ASSERT_TRUE(Driver::Click(Control(1063)));
        HostApp::ViewportDragPath(viewport, {{100, 80}, {300, 200}});
        HostApp::ViewportDragPath(viewport, {{300, 200}, {100, 80}});
        HostApp::ViewportPress(viewport, {150, 150});
        HostApp::ViewportRelease(viewport, {150, 150});
        HostApp::ViewportDragPath(viewport, {{150, 150}, {400, 150}});  // no height
        HostApp::ViewportDragPath(reinterpret_cast<HWND>(&object), {{10, 10}, {400, 300}});
        // Only the two opposite drags over the same rectangle make volumes; the click with no
        // drag, the drag with no height and the drag over a window that is not a viewport add
        // none.
        ASSERT_EQ(object.volumes.size(), 2u) << "empty rectangles and dead views delete nothing";
        EXPECT_TRUE(SameVolume(object.volumes[0], object.volumes[1])) << "either drag direction";

        const SelectionVolume& v = object.volumes[0];
        Matrix3 affine;
        view.GetAffineTM(affine);
        // The eye is the translation of the inverted view matrix, and every perspective side plane
        // passes through it.
        const Point3 eye = Inverse(affine).GetTrans();
        Ray corner[4];
        // Corners go top-left, bottom-left, bottom-right and top-right in screen pixels, matching
        // the plane order checked below.
        const IPoint2 corners[4] = {{100, 80}, {100, 200}, {300, 200}, {300, 80}};
        for (int i = 0; i < 4; ++i)
            view.MapScreenToWorldRay(static_cast<float>(corners[i].x),
                                     static_cast<float>(corners[i].y), corner[i]);
        ASSERT_EQ(v.planes.size(), 4u);
        EXPECT_EQ(v.orthographic, !perspective);
        for (int i = 0; i < 4; ++i) {
            // A perspective plane holds the eye, while an orthographic plane holds its corner
            // ray's start.
            const Point3 expected = perspective ? eye : corner[i].p;
            EXPECT_LT((v.planes[i].point - expected).Length(), 1e-4f) << i;
            // Every corner ray runs along the sides' planes; the middle is inside.
            EXPECT_NEAR(DotProd(corner[i].dir, v.planes[i].normal), 0.0f, 1e-4f) << i;
        }
        Ray middle;
        view.MapScreenToWorldRay(200, 140, middle);
        // A point ten units along the ray through the rectangle's middle pixel must lie on the
        // positive side of every plane, which means the normals face inward.
        const Point3 inside = middle.p + middle.dir * 10.0f;
        for (const VolumePlane& plane : v.planes)
            EXPECT_GT(DotProd(inside - plane.point, plane.normal), 0.0f);
        ASSERT_TRUE(Driver::Click(Control(1063)));

        // A click sends the ray under it; the brush the rays of its moves.
        object.clicks.clear();
        object.strokes.clear();
        // The single-model tool sends one ray per press, and the second click ends the tool.
        ASSERT_TRUE(Driver::Click(Control(1066)));
        HostApp::ViewportPress(viewport, {220, 130});
        ASSERT_TRUE(Driver::Click(Control(1066)));
        Ray expected;
        view.MapScreenToWorldRay(220, 130, expected);
        ASSERT_EQ(object.clicks.size(), 1u);
        EXPECT_EQ(object.clicks[0].p, expected.p);
        EXPECT_EQ(object.clicks[0].dir, expected.dir);

        // Four steps down from 5.0, at 0.5 each, leave a brush size of 3.0.
        ASSERT_TRUE(Driver::Spin(Control(1071), -4));
        ASSERT_TRUE(Driver::Click(Control(1067)));
        HostApp::ViewportMove(viewport, {10, 10});
        HostApp::ViewportDragPath(viewport, {{220, 130}, {230, 130}, {240, 130}});
        HostApp::ViewportMove(viewport, {250, 130});
        ASSERT_TRUE(Driver::Click(Control(1067)));
        // Only the drag's moves paint, so the second stroke is the move to 240,130.
        ASSERT_EQ(object.strokes.size(), 2u) << "only moves while the button is held paint";
        EXPECT_EQ(object.strokes[1].second, 3.0);
        view.MapScreenToWorldRay(240, 130, expected);
        EXPECT_EQ(object.strokes[1].first.dir, expected.dir);
        // Spinning back restores the size 5.0 for the next pass.
        ASSERT_TRUE(Driver::Spin(Control(1071), 4));
    }
    Close();
}
