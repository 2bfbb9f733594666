#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/RolloutFramework.h"
#include "win/user_input.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// Restores the stand-in's screen and wheel settings after each test.
class RolloutFrameworkTest : public ::testing::Test {
protected:
    void TearDown() override {
        WinStandIn::SetPixelsPerInch(96);
        WinStandIn::SetWheelScrollLines(3);
    }
};

// A list window with a vertical scroll bar over content of height total.
HWND ScrolledList(int total, int page) {
    HWND top = CreateWindowExW(0, L"Static", L"top", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                               nullptr, nullptr);
    HWND list = CreateWindowExW(0, L"Static", L"list", WS_CHILD | WS_VISIBLE, 0, 0, 100, page, top,
                                nullptr, nullptr, nullptr);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = total;
    info.nPage = static_cast<UINT>(page);
    SetScrollInfo(list, SB_VERT, &info, TRUE);
    return list;
}

int BarPosition(HWND list) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    GetScrollInfo(list, SB_VERT, &info);
    return info.nPos;
}

}  // namespace

TEST_F(RolloutFrameworkTest, MetricsScaleOncePerDensityWithTheIconSizeRoundedUp) {
    struct Case {
        int dpi;
        int sixteen;
        int icon;
    };
    for (const Case& c : {Case{96, 16, 12}, Case{120, 20, 14}, Case{144, 24, 17}}) {
        WinStandIn::SetPixelsPerInch(c.dpi);
        EXPECT_EQ(ScaleForDpi(nullptr, 16), c.sixteen) << c.dpi;
        EXPECT_EQ(IconSizeForDpi(nullptr), c.icon) << c.dpi;
    }
}

TEST_F(RolloutFrameworkTest, WheelDeltasAddUpUntilTheyMakeAStep) {
    // Each row: a delta, the pixels it scrolls and the remainder it leaves,
    // one after the other with the default three lines.
    struct Step {
        int delta;
        DWORD pause;
        int pixels;
        int remainder;
        const char* why;
    };
    const Step steps[] = {
        {40, 0, -1, 0, "a third of a notch is one of three lines"},
        {40, 0, -1, 0, "and so is the next third"},
        {30, 0, 0, 30, "a quarter notch stays in the remainder"},
        {-30, 0, 0, -30, "turning back starts over"},
        {-120, 0, 3, -30, "a full notch backwards scrolls three down"},
        {60, 0, -1, 20, "turning forward drops the backward remainder"},
        {60, 20 * 500 + 1, -1, 20, "a long pause drops the remainder"},
    };
    WheelState state;
    for (const Step& s : steps) {
        WinStandIn::AdvanceClock(s.pause);
        EXPECT_EQ(AccumulateWheelDelta(s.delta, 100, state), s.pixels) << s.why;
        EXPECT_EQ(state.remainder, s.remainder) << s.why;
    }
    // Lines are capped by the page; a page scroll setting scrolls a page.
    WheelState fresh;
    WinStandIn::SetWheelScrollLines(WHEEL_PAGESCROLL);
    EXPECT_EQ(AccumulateWheelDelta(-120, 50, fresh), 50);
    WinStandIn::SetWheelScrollLines(0);
    EXPECT_EQ(AccumulateWheelDelta(-120, 50, fresh), 0);
    EXPECT_EQ(fresh.remainder, 0);
}

TEST_F(RolloutFrameworkTest, ScrollCodesMoveWithinTheLastPageAndTheOffsetFollowsTheBar) {
    HWND list = ScrolledList(218, 130);  // the last first-visible pixel is 89
    HWND row = CreateWindowExW(0, L"Static", L"row", WS_CHILD | WS_VISIBLE, 0, 50, 10, 10, list,
                               nullptr, nullptr, nullptr);
    struct Case {
        WORD code;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 1, "one line"},        {SB_PAGEDOWN, 89, "a page, stopped at the last"},
        {SB_LINEDOWN, 89, "past the end"},   {SB_THUMBPOSITION, 89, "the thumb's release"},
        {SB_ENDSCROLL, 89, "the end of a drag"}, {SB_PAGEUP, 0, "a page up, stopped at the top"},
        {SB_BOTTOM, 89, "the bottom"},        {SB_TOP, 0, "the top"},
    };
    int offset = 0;
    for (const Case& c : cases) {
        HandleVScroll(list, MAKEWPARAM(c.code, 0), offset);
        EXPECT_EQ(offset, c.expected) << c.why;
        EXPECT_EQ(BarPosition(list), c.expected) << c.why;
        RECT r{};
        GetWindowRect(row, &r);
        POINT p{r.left, r.top};
        ScreenToClient(list, &p);
        EXPECT_EQ(p.y, 50 - c.expected) << "the contents follow: " << c.why;
    }
    // Wheel and scroll bar share the offset: a wheel past the end stops at
    // the last page, and a line up from there is one pixel above it.
    WheelState wheel;
    for (int i = 0; i < 40; ++i) HandleMouseWheel(list, -120, offset, wheel);
    EXPECT_EQ(offset, 89);
    HandleVScroll(list, MAKEWPARAM(SB_LINEUP, 0), offset);
    EXPECT_EQ(offset, 88);
    HandleMouseWheel(list, 120, offset, wheel);
    EXPECT_EQ(offset, 85);
    EXPECT_EQ(BarPosition(list), 85);
    DestroyWindow(GetParent(list));
}
