/*
 * Drives the Display rollout through the RolloutTest fixture with a FakeScatterObject. Opening
 * must show the object's display options. Each change to a control must be stored on the object at
 * once and counted as a redraw. The spinner's whole-number percentage must round-trip through the
 * object's float fraction. DisplayPercent is tested directly for rounding and clamping, and
 * ApplyDisplaySettings together with SetEditedObject decides which object receives the rollout's
 * values. Controls can only be read after Open, and Close must follow so that every control
 * interface is released again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DumpLines.h"
#include "RolloutTestModule.h"
#include "UserActions.h"
#include "ui/DisplayRollout.h"

using namespace Cobblane;

namespace {

// Dialog control ids on the Display page: the placeholder check box, the shape combo box, the
// limit check box and the percentage spinner.
constexpr int kPlaceholders = 1075, kShapes = 1001, kLimit = 1102, kPercent = 1030;

class DisplayRolloutTest : public RolloutTest {
protected:
    HWND Control(int id) { return GetDlgItem(Page(kDisplayPage), id); }
    // The spinner interface from GetISpinner must be released again, or the live interface count
    // checked after Close would stay raised.
    int Percent() {
        ISpinnerControl* spinner = GetISpinner(Control(kPercent));
        const int value = spinner->GetIVal();
        ReleaseISpinner(spinner);
        return value;
    }
    // The percentage as the object stores it from the spinner.
    static float Fraction(int percent) { return static_cast<float>(percent * 0.01); }
};

}  // namespace

TEST_F(DisplayRolloutTest, OpensShowingTheObjectsOptions) {
    // The interface count is taken before opening, so after Close it shows whether every interface
    // the rollout took was released.
    const size_t interfaces = HostApp::LiveControlInterfaces();
    FakeScatterObject object;
    // The fields in order are placeholders, shape index, limit and fraction. Index 1 selects the
    // second item, "Plane".
    object.display = {true, 1, true, 0.37f};
    WinStandIn::ResetEventLog();
    Open(object);
    HWND page = Page(kDisplayPage);
    EXPECT_EQ(ControlState(page, kPlaceholders),
              "Button id 1075 \"Show placeholder mesh\" enabled visible checked");
    EXPECT_EQ(ControlState(page, kShapes),
              "ComboBox id 1001 \"Plane\" enabled visible items (\"Box\" \"Plane\") sel 1");
    EXPECT_EQ(ControlState(page, kLimit), "Button id 1102 \"Limit\" enabled visible checked");
    EXPECT_EQ(ControlState(page, 1491), "CustEdit id 1491 \"37\" enabled visible")
        << "0.37 is 36.99... percent, shown as 37";
    EXPECT_EQ(PageTooltips(page),
              (std::vector<std::wstring>{L"Display placeholder model in viewport",
                                         L"Limit portion of models to display in viewport"}));
    // Filling the controls from the object must not count as a user change.
    EXPECT_EQ(object.displayRedraws, 0) << "opening changes nothing";
    Close();
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);

    FakeScatterObject none;
    // A default-constructed object selects no shape, so the combo box shows empty text and no
    // selection.
    Open(none);
    EXPECT_EQ(ControlState(Page(kDisplayPage), kShapes),
              "ComboBox id 1001 \"\" enabled visible items (\"Box\" \"Plane\") sel none");
    Close();
}

// Five open, apply and close cycles for each of the 101 percentages. Any rounding drift between
// percent and fraction would build up across the cycles and show in the final comparison.
TEST_F(DisplayRolloutTest, EveryPercentageSurvivesManySelectAndDeselectCycles) {
    // Each cycle opens the rollouts as editing begins and stores the
    // controls back as editing ends.
    for (int percent = 0; percent <= 100; ++percent) {
        FakeScatterObject object;
        object.display = {false, -1, true, Fraction(percent)};
        for (int cycle = 0; cycle < 5; ++cycle) {
            Open(object);
            EXPECT_EQ(Percent(), percent) << "cycle " << cycle;
            theDisplayDialogProc.ApplyToObject();
            Close();
        }
        EXPECT_EQ(object.display.fraction, Fraction(percent)) << percent << " %";
    }
}

TEST_F(DisplayRolloutTest, FractionsShowAsTheNearestPercentWithinTheSpinnersRange) {
    struct Case {
        float fraction;
        int percent;
    };
    // Rounding goes to the nearest percent, and results are clamped to 0..100. For example, 0.006
    // is 0.6 percent, which rounds up to 1, and 0.994 is 99.4 percent, which rounds down to 99.
    // NaN gives 0 and infinity gives 100.
    const Case cases[] = {
        {0.37f, 37},
        {0.004f, 0},
        {0.006f, 1},
        {0.994f, 99},
        {1.0f, 100},
        {2.5f, 100},
        {-0.5f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 100},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayPercent(c.fraction), c.percent) << c.fraction;
}

// Each of the four control changes below adds exactly one redraw, which is why the count reaches 4
// after the Limit click.
TEST_F(DisplayRolloutTest, EveryChangeReachesTheObjectAtOnceAndTheSameValuesRedrawNothing) {
    FakeScatterObject object;
    object.display = {false, -1, false, 1.0f};
    Open(object);
    OpenByTitle(kDisplayPage);
    Driver::Click(Control(kPlaceholders));
    EXPECT_TRUE(object.display.placeholders);
    EXPECT_EQ(object.displayRedraws, 1);
    ASSERT_TRUE(Driver::Select(Control(kShapes), L"Plane"));
    EXPECT_EQ(object.display.index, 1);
    ASSERT_TRUE(Driver::Select(Control(kShapes), L"Box"));
    EXPECT_EQ(object.display.index, 0);
    Driver::Click(Control(kLimit));
    EXPECT_TRUE(object.display.limit);
    EXPECT_EQ(object.displayRedraws, 4);

    // The spinner starts at 100 because the fraction is 1.0f. Spinning by -63 leaves 37, and that
    // is stored as 0.37f.
    Driver::Spin(Control(kPercent), -63);
    EXPECT_EQ(object.display.fraction, 0.37f);
    const int redraws = object.displayRedraws;
    ISpinnerControl* spinner = GetISpinner(Control(kPercent));
    // TRUE asks the spinner to notify, as a user change would. Since the value is unchanged, no
    // redraw may follow.
    spinner->SetValue(37, TRUE);
    ReleaseISpinner(spinner);
    EXPECT_EQ(object.displayRedraws, redraws) << "the spinner set to the value it has";
    Driver::Select(Control(kShapes), L"Box");
    EXPECT_EQ(object.displayRedraws, redraws) << "the shape picked again";

    // The hook acts only for the edited object; a closed rollout stores nothing.
    FakeScatterObject other;
    ApplyDisplaySettings(&other);
    EXPECT_FALSE(other.displaySet);
    Close();
    SetEditedObject(&object);
    // The fields are reset to values that differ from the rollout's last ones (0.37, placeholders
    // on), so any store from the closed rollout would show.
    object.display = {false, -1, false, 1.0f};
    ApplyDisplaySettings(&object);
    EXPECT_EQ(object.display.fraction, 1.0f);
    EXPECT_FALSE(object.display.placeholders);
    SetEditedObject(nullptr);
}
