/*
 * Tests the Generate rollout, whose radio pairs, collision box and try-limit spinner hold choices
 * until Generate, a pull through the hooks or the holder's apply. Shown condenses the page's dump
 * into five tick marks and the spinner value. The tests compare that string after each click, push
 * or pull, and read the object's counters to see when the options reach it.
 */
#include <gtest/gtest.h>

#include <string>

#include "DumpLines.h"
#include "RolloutTestModule.h"
#include "UserActions.h"
#include "ui/DialogProcHolders.h"

using namespace Cobblane;

namespace {

constexpr int kConvexHull = 1080, kSphere = 1081, kSingle = 1082, kMulti = 1083;
constexpr int kCollisions = 1109, kTryLimit = 1114, kGenerate = 1038;

class GenerateRolloutTest : public RolloutTest {
protected:
    HWND Control(int id) { return GetDlgItem(Page(kGeneratePage), id); }
    // The four choices as the dump shows them: which radio of each pair is
    // ticked, the collision box and the spinner's value.
    std::string Shown() {
        HWND page = Page(kGeneratePage);
        std::string out;
        for (int id : {kConvexHull, kSphere, kSingle, kMulti, kCollisions})
            out += ControlLine(page, id).find(" checked") != std::string::npos ? "x" : "-";
        const std::string spinner = ControlLine(page, kTryLimit);
        const size_t value = spinner.find("value ");
        // The 6 skips "value ", and the text up to the next '.' gives the integer part of the
        // spinner's value.
        return out + " " + spinner.substr(value + 6, spinner.find('.', value) - value - 6);
    }
};

}  // namespace

TEST_F(GenerateRolloutTest, OpensShowingTheObjectsOptionsAndReleasesItsSpinner) {
    // The count taken before Open lets the end of the test check that Close released the spinner's
    // interface.
    const size_t interfaces = HostApp::LiveControlInterfaces();
    FakeScatterObject object;
    // Convex hull false ticks sphere, multithread true ticks multi, and collisions true ticks the
    // box, which gives "-x-xx 1234".
    object.options = {false, true, true, 1234};
    WinStandIn::ResetEventLog();
    Open(object);
    EXPECT_EQ(Shown(), "-x-xx 1234");
    EXPECT_EQ(PageTooltips(Page(kGeneratePage)),
              (std::vector<std::wstring>{
                  L"Generate distribution. Notice, this might take long time",
                  L"Use convex hull as approximation of models",
                  L"Use bounding sphere as approximation of models",
                  L"Compute the distribution for the whole area on one core",
                  L"Compute the distribution on disjoint areas in parallel and then combine the "
                  L"results",
                  L"Use node with suffix _cbcollision for collisions instead of chosen model"}));
    EXPECT_NE(ControlLine(Page(kGeneratePage), kTryLimit).find("tip \"Maximum number of random"),
              std::string::npos);
    EXPECT_EQ(ControlState(Page(kGeneratePage), 1113), "CustEdit id 1113 \"1234\" enabled visible");

    // The options the object gets from a preset show at once.
    object.options = {true, false, false, 77};
    // The push copies the object's current options into the controls straight away.
    PushGenerateOptions(&object);
    EXPECT_EQ(Shown(), "x-x-- 77");
    FakeScatterObject other;
    other.options = {false, true, true, 9};
    // The push is ignored for an object that is not the edited one.
    PushGenerateOptions(&other);
    EXPECT_EQ(Shown(), "x-x-- 77") << "an object not edited shows nothing";
    Close();
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
}

TEST_F(GenerateRolloutTest, ChoicesStayInTheControlsUntilGenerateSaveOrTheEndOfEditing) {
    FakeScatterObject object;
    Open(object);
    EXPECT_EQ(Shown(), "x--x- 5000");
    // Each radio button unticks its partner; a second click keeps the choice.
    Driver::Click(Control(kSphere));
    Driver::Click(Control(kSingle));
    EXPECT_EQ(Shown(), "-xx-- 5000");
    Driver::Click(Control(kMulti));
    Driver::Click(Control(kMulti));
    Driver::Click(Control(kCollisions));
    // Three spinner steps up from 5000 give 5003.
    Driver::Spin(Control(kTryLimit), 3);
    EXPECT_EQ(Shown(), "-x-xx 5003");
    EXPECT_EQ(object.optionsSet, 0) << "nothing reaches the object while choosing";
    EXPECT_TRUE(object.calls.empty());

    // Scene save and the end of editing read the controls through the hooks.
    bool convexHull = true, multithread = false, collisions = false;
    int tryLimit = 0;
    EXPECT_TRUE(PullGenerateOptions(&object, convexHull, multithread, collisions, tryLimit));
    EXPECT_FALSE(convexHull);
    EXPECT_TRUE(multithread);
    EXPECT_TRUE(collisions);
    EXPECT_EQ(tryLimit, 5003);
    FakeScatterObject other;
    EXPECT_FALSE(PullGenerateOptions(&other, convexHull, multithread, collisions, tryLimit))
        << "an object not edited gets no values";
    EXPECT_EQ(tryLimit, 0);

    // Generate stores the options, commits the pending deletions, then generates.
    Driver::Click(Control(kGenerate));
    EXPECT_EQ(object.optionsSet, 1);
    EXPECT_FALSE(object.options.convexHull);
    EXPECT_TRUE(object.options.multithread);
    EXPECT_TRUE(object.options.useCollisionObjects);
    EXPECT_EQ(object.options.tryLimit, 5003);
    // Options are stored first, then pending deletions are committed, then generation starts, in
    // that order.
    EXPECT_EQ(object.calls, (std::vector<std::string>{"CommitDeletions", "Generate"}));

    Driver::Click(Control(kConvexHull));
    // Applying at the end of editing stores the current controls, so the convex hull tick reaches
    // the object without Generate.
    theGenerateDialogProc.ApplyToObject();
    EXPECT_TRUE(object.options.convexHull) << "the holder's apply at the end of editing";

    // Without an edited object the button does nothing.
    SetEditedObject(nullptr);
    Driver::Click(Control(kGenerate));
    EXPECT_EQ(object.calls.size(), 2u);
    SetEditedObject(&object);
    Close();
    EXPECT_FALSE(PullGenerateOptions(&object, convexHull, multithread, collisions, tryLimit))
        << "a closed rollout has no values";
}
