/*
 * Checks the target rollout: a name field that shows the edited object's target node, and a button
 * that starts and stops node picking. ShowTargetName and EnableTargetButton change the page only
 * when they are passed the object being edited, and the button's enable flag is kept for the next
 * opening. The fixture creates a triangle-mesh node named Terrain before each test and deletes it
 * afterwards, so each test starts from a fresh target.
 */
#include <gtest/gtest.h>

#include <string>

#include "DumpLines.h"
#include "RolloutTestModule.h"
#include "UserActions.h"
#include "ui/PickNodeMode.h"

using namespace Cobblane;

namespace {

// Control ids of the name field and the pick button on the target page.
constexpr int kName = 1045, kButton = 1004;

class TargetRolloutTest : public RolloutTest {
protected:
    void SetUp() override {
        terrain = GetCOREInterface()->CreateObjectNode(CreateNewTriObject());
        terrain->SetName(L"Terrain");
    }
    void TearDown() override { GetCOREInterface()->DeleteNode(terrain, FALSE); }
    std::string Name() { return ControlState(Page(kTargetPage), kName); }
    std::string Button() { return ControlState(Page(kTargetPage), kButton); }

    INode* terrain = nullptr;
};

}  // namespace

TEST_F(TargetRolloutTest, TheNameFollowsTheTargetOfTheEditedObjectOnly) {
    // Counted before opening, so the test can check that Close gave back every control interface,
    // even after a later call to ShowTargetName on the closed page.
    const size_t interfaces = HostApp::LiveControlInterfaces();
    FakeScatterObject object;
    object.target = terrain;
    WinStandIn::ResetEventLog();
    Open(object);
    EXPECT_EQ(Name(), "CustEdit id 1045 \"Terrain\" enabled visible");
    EXPECT_EQ(PageTooltips(Page(kTargetPage)),
              std::vector<std::wstring>{L"Choose mesh object in the scene to select it as target"});

    terrain->SetName(L"Hills");
    // ShowTargetName reads the node's current name, so the rename shows.
    ShowTargetName(&object, terrain);
    EXPECT_EQ(Name(), "CustEdit id 1045 \"Hills\" enabled visible");
    FakeScatterObject other;
    // A call for another object is ignored, even with a null node.
    ShowTargetName(&other, nullptr);
    EXPECT_EQ(Name(), "CustEdit id 1045 \"Hills\" enabled visible") << "not the edited object";
    // A null node for the edited object shows the placeholder text.
    ShowTargetName(&object, nullptr);
    EXPECT_EQ(Name(), "CustEdit id 1045 \"No target selected...\" enabled visible");
    Close();
    ShowTargetName(&object, terrain);  // closed: nothing to show it in
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);

    FakeScatterObject none;
    // An object opened with no target starts with the placeholder.
    Open(none);
    EXPECT_EQ(Name(), "CustEdit id 1045 \"No target selected...\" enabled visible");
    Close();
}

TEST_F(TargetRolloutTest, TheButtonKeepsTheLastEnableFlagForTheNextOpening) {
    FakeScatterObject object;
    Open(object);
    EnableTargetButton(&object, false);
    EXPECT_EQ(Button(), "Button id 1004 \"Select target node\" disabled visible");
    EnableTargetButton(&object, true);
    EXPECT_EQ(Button(), "Button id 1004 \"Select target node\" enabled visible");
    FakeScatterObject other;
    // Another object's flag leaves the button as it was.
    EnableTargetButton(&other, false);
    EXPECT_EQ(Button(), "Button id 1004 \"Select target node\" enabled visible")
        << "not the edited object";
    Close();

    // Set while the rollouts open, as editing begins: the next opening shows it.
    SetEditedObject(&object);
    EnableTargetButton(&object, false);
    Open(object);
    EXPECT_EQ(Button(), "Button id 1004 \"Select target node\" disabled visible");
    Close();
    // Close cleared the edited object, so it is set again before the flag for the next opening is
    // given.
    SetEditedObject(&object);
    EnableTargetButton(&object, true);
    Open(object);
    EXPECT_EQ(Button(), "Button id 1004 \"Select target node\" enabled visible");
    Close();
}

TEST_F(TargetRolloutTest, TheButtonStartsPickingAndASecondPressStopsIt) {
    FakeScatterObject object;
    object.target = terrain;
    Open(object);
    EnableTargetButton(&object, true);
    Interface* ip = GetCOREInterface();
    HWND button = GetDlgItem(Page(kTargetPage), kButton);
    PickNodeCommandMode* pick = GetPickNodeMode();

    // The first press enters the pick command mode and hands it the edited object.
    ASSERT_TRUE(Driver::Click(button));
    EXPECT_EQ(ip->GetCommandMode(), pick);
    EXPECT_EQ(pick->Proc().GetScatterObject(), static_cast<IScatterObject*>(&object));

    // While picking, the name may have been changed; stopping shows the target again.
    SetWindowTextW(button, L"Picking");
    ShowTargetName(&object, nullptr);
    // The second press leaves the mode, clears its object, and restores both the button's caption
    // and the target's name.
    ASSERT_TRUE(Driver::Click(button));
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    EXPECT_EQ(pick->Proc().GetScatterObject(), nullptr);
    EXPECT_EQ(Button(), "Button id 1004 \"Select target node\" enabled visible");
    EXPECT_EQ(Name(), "CustEdit id 1045 \"Terrain\" enabled visible");

    // Outside the object's validity, or without an edited object, nothing starts.
    object.validity = NEVER;
    Driver::Click(button);
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    // Validity is restored before the edited object is cleared, so the second refusal comes only
    // from having no edited object.
    object.validity = FOREVER;
    SetEditedObject(nullptr);
    Driver::Click(button);
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    SetEditedObject(&object);
    Close();
}
