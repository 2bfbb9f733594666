/*
 * Drives ReportProgressGui against real child windows and checks what it writes to them: the step
 * messages each progress bar receives, the bar ranges and positions, and the status and group
 * texts. A fixture builds a hidden parent window with two static controls and two progress
 * controls, then hands all four to the reporter. The event log that counts PBM_STEPIT messages is
 * cleared before a fixture is built, so step counts start at zero. Each test sets the group count
 * first, and for each group calls SetGroup and Start before any Report or Finish.
 */
#include "object/ReportProgressGui.h"

#include <gtest/gtest.h>

#include <string>

#include "win/event_log.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// A window with the four controls the reporter writes to, on this thread.
class ProgressControls {
public:
    // The parent is created first because every child is parented to it. SetControls comes last,
    // once all four controls exist, and takes them in the order status text, group text, group
    // bar, overall bar.
    ProgressControls() {
        parent = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP, 0, 0, 300, 80, nullptr, nullptr,
                                 nullptr, nullptr);
        status = Child(WC_STATICW, 1105);
        groupText = Child(WC_STATICW, 1106);
        groupBar = Child(PROGRESS_CLASSW, 1101);
        overallBar = Child(PROGRESS_CLASSW, 1102);
        reporter.SetControls(status, groupText, groupBar, overallBar);
    }
    // Destroying the parent also destroys its four children, so the controls live exactly as long
    // as the fixture.
    ~ProgressControls() { DestroyWindow(parent); }

    std::wstring Text(HWND window) const {
        wchar_t buffer[256] = {};
        // Reads at most 255 characters plus the terminator, so a longer text would come back cut
        // short.
        GetWindowTextW(window, buffer, 256);
        return buffer;
    }
    int Position(HWND bar) const {
        WinStandIn::WindowState state;
        // The position comes from the recorded window state rather than from counting messages,
        // which lets the tests cross-check the two.
        WinStandIn::ReadWindow(bar, state);
        return state.position;
    }
    // Counts every PBM_STEPIT sent to the bar since the event log was last reset, so counts add up
    // across groups unless the log is cleared.
    size_t Steps(HWND bar) const { return WinStandIn::MessageCount(bar, PBM_STEPIT); }

    ReportProgressGui reporter;
    HWND parent, status, groupText, groupBar, overallBar;

private:
    // A child window's id travels in the HMENU argument, as Win32 expects for child windows.
    HWND Child(const wchar_t* className, int id) {
        return CreateWindowExW(0, className, L"", WS_CHILD, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                               nullptr);
    }
};

}  // namespace

// Where one Report or Finish leaves both bars, from a fresh group.
TEST(ProgressReporting, BarsFollowTheGroupsShare) {
    // Each row builds a fresh fixture and makes one Start followed by one Report or Finish, so its
    // step counts begin at zero.
    struct Case {
        const char* name;
        int32_t groups, index, expected, placed;
        bool finish;
        size_t groupSteps, overallSteps;
    };
    // In the first row the group bar steps 500 of its 1000, and the run bar steps 38: one finished
    // group of four is worth 25, and half of the next adds 12.5. Placing more than expected, or
    // anything against an expected count of zero, fills the group bar at 1000 and stops the run
    // bar at 100. With zero groups the run bar never moves. The last of three groups finished
    // stops at 99 rather than 100.
    const Case cases[] = {
        {"half of the second of four", 4, 1, 1000, 500, false, 500, 38},
        {"nothing expected, some placed", 4, 1, 0, 10, false, 1000, 100},
        {"nothing expected, none placed", 4, 1, 0, 0, false, 0, 0},
        {"more placed than expected", 2, 0, 100, 300, false, 1000, 100},
        {"a tenth of the only group", 1, 0, 1000, 100, false, 100, 10},
        {"first of three finished", 3, 0, 1000, 0, true, 1000, 33},
        {"last of three finished", 3, 2, 1000, 5, true, 1000, 99},
        {"no group counted", 0, 0, 1000, 500, false, 500, 0},
        {"no group counted, finished", 0, 0, 1000, 500, true, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row so that step counts from earlier rows are not added in.
        WinStandIn::ResetEventLog();
        ProgressControls controls;
        ReportProgressGui& reporter = controls.reporter;
        reporter.SetGroupCount(c.groups);
        reporter.SetGroup(c.index);
        reporter.Start(c.expected);
        if (c.finish)
            reporter.Finish(c.placed);
        else
            reporter.Report(c.placed);
        EXPECT_EQ(controls.Steps(controls.groupBar), c.groupSteps);
        EXPECT_EQ(controls.Steps(controls.overallBar), c.overallSteps);
        // Both bars step by 1 starting from 0, so the position must equal the number of steps.
        EXPECT_EQ(controls.Position(controls.overallBar), static_cast<int>(c.overallSteps));
    }
}

// A whole run of three groups, reported as the engine does: each group's
// share of the run bar is stepped through once, and the run bar ends short by
// the remainder.
TEST(ProgressReporting, ARunOfThreeGroupsEndsTheRunBarAt99) {
    WinStandIn::ResetEventLog();
    ProgressControls controls;
    ReportProgressGui& reporter = controls.reporter;
    reporter.SetGroupCount(3);
    // The run bar's range and step are set by SetGroupCount alone, before any group starts.
    WinStandIn::WindowState bar;
    WinStandIn::ReadWindow(controls.overallBar, bar);
    EXPECT_EQ(bar.rangeMin, 0);
    EXPECT_EQ(bar.rangeMax, 100);
    EXPECT_EQ(bar.step, 1);
    // The expected counts fall below, well above and far below the 1000 group steps. For 7, the
    // Report loop never runs, so Finish alone must supply all 1000 steps.
    const int32_t expected[] = {50, 2000, 7};
    for (int32_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        // The group bar is the same control for every group, so its steps are measured from a
        // snapshot taken before each group.
        const size_t before = controls.Steps(controls.groupBar);
        reporter.SetGroup(g);
        reporter.Start(expected[g]);
        WinStandIn::ReadWindow(controls.groupBar, bar);
        EXPECT_EQ(bar.rangeMax, 1000);
        EXPECT_EQ(bar.step, 1);
        for (int32_t placed = 10; placed <= expected[g]; placed += 10) reporter.Report(placed);
        reporter.Finish(expected[g]);
        EXPECT_EQ(controls.Steps(controls.groupBar) - before, 1000u);
        // Each group is worth 33 of the 100, so after group g the run bar has stepped 33 × (g +
        // 1).
        EXPECT_EQ(controls.Steps(controls.overallBar), 33u * static_cast<size_t>(g + 1));
    }
    EXPECT_EQ(controls.Position(controls.overallBar), 99);
}

TEST(ProgressReporting, TextsNameTheGroupAndTheCounts) {
    ProgressControls controls;
    ReportProgressGui& reporter = controls.reporter;
    reporter.SetGroupCount(4);
    reporter.SetGroup(1);
    // The group text counts from 1, so index 1 of 4 shows as 2.
    EXPECT_EQ(controls.Text(controls.groupText), L"Group 2 / 4");
    reporter.SetGroupName(L"Rocks");
    reporter.Start(100);
    reporter.Report(30);
    EXPECT_EQ(controls.Text(controls.status), L"Group Rocks - Total model count: 30");
    // Finish writes the count it is given as it stands, even a negative one.
    reporter.Finish(-1);
    EXPECT_EQ(controls.Text(controls.status), L"Group Rocks - Total model count: -1");
    // Finished replaces both texts at once.
    reporter.Finished(1234567);
    EXPECT_EQ(controls.Text(controls.status), L"Total number of models: 1234567");
    EXPECT_EQ(controls.Text(controls.groupText), L"Generation finished");
}
