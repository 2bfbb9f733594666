/*
 * Tests how a scatter object is created with the mouse and how its edit session runs. In a top
 * view with a known pixel size, mouse steps are fed to the create callback, and the tests check
 * the result code, icon size and placement, including when the view is invalid. BeginEditParams
 * opens eleven rollup pages and binds the group dialog; typed edits reach the object either at
 * once or only when EndEditParams stores them. EndEditParams runs a fixed order of hooks and must
 * return the live window, GDI and control-interface counts to their earlier values. A second
 * object on the same target must leave the open rollouts unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestModule.h"
#include "UserActions.h"
#include "WindowDump.h"
#include "host/host_app.h"
#include "host/host_ui.h"
#include "object/ModuleResources.h"
#include "object/Tessmoor.h"
#include "ui/DialogProcHolders.h"
#include "ui/GroupRollout.h"
#include "win/win_system.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// A top view 6.4 units wide over 640 pixels: a pixel is 0.01 units and the
// screen's centre looks at the world origin.
void TopView(ViewExp& view) {
    Matrix3 camera;
    camera.SetTrans(Point3(0.0f, 0.0f, 10.0f));
    // With the camera 10 units above the origin, pixel (420, 140) lies 100 pixels right of and
    // above the centre, which is world (1, 1).
    view.SetOrthographic(camera, 6.4f);
}

INode* MeshNode(const wchar_t* name) {
    // A one-triangle mesh node, used as the target two scatter objects share.
    TriObject* tri = CreateNewTriObject();
    tri->mesh.setNumVerts(3);
    tri->mesh.setNumFaces(1);
    tri->mesh.getFace(0).setVerts(0, 1, 2);
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    node->SetName(name);
    return node;
}

// The Groups rollout's list window while the rollouts are open.
HWND GroupList(const Tessmoor& object) {
    return GetWindow(object.rolloutPages[kGroupsPage], GW_CHILD);
}

}  // namespace

class CreationAndEditingTest : public ::testing::Test {
protected:
    // Window classes are registered once for the whole suite so the rollouts can create their
    // windows; the scene is reset before and after every test.
    static void SetUpTestSuite() { RegisterWindowClasses(ModuleHandle()); }
    static void TearDownTestSuite() { UnregisterWindowClasses(ModuleHandle()); }
    void SetUp() override { HostApp::ResetScene(); }
    void TearDown() override { HostApp::ResetScene(); }
};

TEST_F(CreationAndEditingTest, ThePressPlacesTheObjectAndOnlyAReleaseTooCloseGivesUp) {
    ViewExp view;
    TopView(view);
    struct Case {
        const char* name;
        std::vector<MouseStep> steps;
        int result;
        float iconSize;  // 0: not set
    };
    // A press at the screen's centre places the object at the origin in every case.
    const IPoint2 press(320, 240);
    const Case cases[] = {
        {"press, drag 20 pixels, release", {{MOUSE_POINT, 0, press}, {MOUSE_MOVE, 1, {340, 240}},
          {MOUSE_POINT, 1, {340, 240}}}, CREATE_STOP, 0.2f},
        {"the first pixels of a drag go on",
         {{MOUSE_POINT, 0, press}, {MOUSE_MOVE, 1, {321, 240}}, {MOUSE_MOVE, 1, {325, 240}},
          {MOUSE_MOVE, 1, {350, 240}}, {MOUSE_POINT, 1, {350, 240}}}, CREATE_STOP, 0.3f},
        {"a release where the press was", {{MOUSE_POINT, 0, press}, {MOUSE_POINT, 1, press}},
         CREATE_ABORT, 0.0f},
        {"a drag back close before the release",
         {{MOUSE_POINT, 0, press}, {MOUSE_MOVE, 1, {360, 240}}, {MOUSE_POINT, 1, {324, 240}}},
         CREATE_ABORT, 0.4f},
        {"the user gives up", {{MOUSE_POINT, 0, press}, {MOUSE_ABORT, 0, press}}, CREATE_ABORT, 0.0f},
        {"a third point ends it", {{MOUSE_POINT, 0, press}, {MOUSE_POINT, 2, press}}, CREATE_STOP, 0.0f},
    };
    // A drag of 20 pixels gives 0.2 units; moves of 1 and 5 pixels don't end the drag and the last
    // one, 30 pixels, gives 0.3; a release 4 pixels from the press aborts even after a drag of 40
    // pixels had set 0.4; a third point (index 2) stops creation without setting a size.
    for (const Case& c : cases) {
        Tessmoor object(false);
        Matrix3 mat;
        EXPECT_EQ(RunCreateMouseProc(*object.GetCreateMouseCallBack(), &view, c.steps, mat), c.result)
            << c.name;
        EXPECT_FLOAT_EQ(object.display.iconSize, c.iconSize) << c.name;
        EXPECT_EQ(mat.GetTrans(), Point3(0.0f, 0.0f, 0.0f)) << c.name;
    }

    // Placed where the press was, the icon's corner with it.
    Tessmoor object(false);
    Matrix3 mat;
    const std::vector<MouseStep> steps = {{MOUSE_POINT, 0, {420, 140}},
                                          {MOUSE_POINT, 1, {420, 190}}};
    // The release 50 pixels below the press gives a size of 0.5 units, and the object and the
    // icon's corner sit at (1, 1).
    EXPECT_EQ(RunCreateMouseProc(*object.GetCreateMouseCallBack(), &view, steps, mat), CREATE_STOP);
    EXPECT_NEAR(mat.GetTrans().x, 1.0f, 1e-5f);
    EXPECT_NEAR(mat.GetTrans().y, 1.0f, 1e-5f);
    EXPECT_NEAR(object.display.iconCorner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(object.display.iconSize, 0.5f, 1e-5f);

    // A view that closed stops the creation after the host's report.
    view.Invalidate();
    // With the view invalidated, or with no view at all, the callback stops creation, and the host
    // gets one "Invalid viewport!" report per call.
    EXPECT_EQ(object.GetCreateMouseCallBack()->proc(&view, MOUSE_POINT, 0, 0, press, mat), CREATE_STOP);
    EXPECT_EQ(object.GetCreateMouseCallBack()->proc(nullptr, MOUSE_POINT, 0, 0, press, mat),
              CREATE_STOP);
    EXPECT_EQ(HostApp::AssertionReports(),
              (std::vector<std::wstring>{L"Invalid viewport!", L"Invalid viewport!"}));
}

TEST_F(CreationAndEditingTest, AnEditShowsTheRolloutsAndItsEndTakesTheirValuesBack) {
    // Live counts taken before the edit; after EndEditParams they must be back, so the session
    // frees every window, GDI object and control interface it made.
    const size_t windows = WinStandIn::LiveWindows(), gdi = WinStandIn::LiveGdiObjects(),
                 interfaces = HostApp::LiveControlInterfaces();
    auto* object = new Tessmoor(false);
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    // AddGroup gives a second group to rename, and one undo step is pushed before the rollouts
    // open.
    object->AddGroup();
    object->deletion.undoStack.resize(1);
    // Records the names of the hooks called, in order, to compare with the expected sequences.
    HookRecorder hooks;
    object->BeginEditParams(GetIObjParam(), 0, nullptr);
    ASSERT_EQ(HostApp::RollupPages().size(), 11u);
    EXPECT_EQ(theGroupDialogProc.GetScatterObject(), static_cast<IScatterObject*>(object));
    EXPECT_EQ(theGeneratingProgressDialogProc.GetScatterObject(), nullptr);
    EXPECT_FALSE(TargetButtonEnabled()) << "a mesh never built: no target yet";
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"EnableTargetButton", "EnableDeleteTools",
                                                     "EnableUndoButton", "EnableRegenerateButton"}));

    // The user renames the second group in the Groups rollout.
    HWND list = GroupList(*object);
    // A click at (60, 25) in the list lands on row 1, making the second group active and moving
    // focus to the name field.
    ASSERT_TRUE(Driver::ClickAt(list, {60, 25}));
    EXPECT_EQ(object->activeGroupIndex, 1);
    HWND name = GetFocus();
    // Seven backspaces clear the old name, then Moss and Enter commit the new one; the group takes
    // it at once.
    ASSERT_TRUE(Driver::Type(name, std::wstring(7, L'\b') + L"Moss\r"));
    EXPECT_EQ(object->groups[1]->name, L"Moss");
    HWND parameters = object->rolloutPages[kParametersPage];
    wchar_t title[16];
    GetDlgItemTextW(parameters, 1072, title, 16);
    EXPECT_STREQ(title, L"Moss") << "the parameters' title follows the rename";

    // A seed typed into the parameters reaches the group only when the edit ends.
    const int32_t seed = object->groups[1]->seed;
    // Unlike the name, the seed stays in the field: the group's seed is unchanged until
    // EndEditParams runs StoreGroupFromUI.
    ASSERT_TRUE(Driver::Type(GetDlgItem(parameters, 1493), std::wstring(8, L'\b') + L"77\r"));
    EXPECT_EQ(object->groups[1]->seed, seed);

    hooks.calls.clear();
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"LeaveDeleteModes", "LeavePickTargetMode",
                                        "StoreGroupFromUI", "PullGenerateOptions",
                                        "ApplyDisplaySettings", "PullExportFlags"}));
    EXPECT_TRUE(HostApp::RollupPages().empty());
    EXPECT_EQ(object->groups[1]->seed, 77);
    EXPECT_EQ(theGroupDialogProc.GetScatterObject(), nullptr);
    for (HWND page : object->rolloutPages) EXPECT_EQ(page, nullptr);
    EXPECT_EQ(WinStandIn::LiveWindows(), windows);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);

    // A built mesh lets the target be picked; an edit-busy object shows no
    // rollouts and removes none.
    object->BuildMesh(0);
    object->editBusy = true;
    object->BeginEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_TRUE(HostApp::RollupPages().empty());
    object->editBusy = false;
    object->BeginEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_TRUE(TargetButtonEnabled());
    object->editBusy = true;
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_EQ(HostApp::RollupPages().size(), 11u);
    object->editBusy = false;
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_TRUE(HostApp::RollupPages().empty());
    GetCOREInterface()->DeleteNode(node, FALSE);
}

TEST_F(CreationAndEditingTest, TheObjectNotEditedOnTheSameTargetLeavesTheRolloutsAlone) {
    INode* target = MeshNode(L"Ground");
    auto* edited = new Tessmoor(false);
    auto* other = new Tessmoor(false);
    GetCOREInterface()->CreateObjectNode(edited);
    GetCOREInterface()->CreateObjectNode(other);
    // Both objects reference the same target node, so a change to it reaches both.
    edited->ReplaceReference(Tessmoor::TARGET_REF, target);
    other->ReplaceReference(Tessmoor::TARGET_REF, target);
    other->AddGroup();
    edited->BeginEditParams(GetIObjParam(), 0, nullptr);
    HWND list = GroupList(*edited);
    // The edited object's list dump is the baseline that the other object's changes must leave as
    // it is.
    const std::string before = Driver::DumpWindowTree(list);

    // The target changes for both; the other object also loses a group,
    // freezes one and refreshes.
    target->SetMtl(NewDefaultStdMat());
    other->SetGroupFrozen(0, true);
    other->DeleteActiveGroup();
    other->SelectGroup(0);
    // Even an explicit list refresh for the other object leaves the edited object's list and its
    // group state unchanged.
    RefreshGroupList(other);
    EXPECT_EQ(Driver::DumpWindowTree(list), before);
    EXPECT_EQ(edited->groups[0]->name, L"Group 0");
    EXPECT_FALSE(edited->groups[0]->frozen);

    // The edited object's own change shows.
    edited->SetGroupFrozen(0, true);
    EXPECT_NE(Driver::DumpWindowTree(list), before);
    edited->EndEditParams(GetIObjParam(), 0, nullptr);
}
