/*
 * Drives the Tessmoor object's viewport tools through simulated viewport presses, drags and
 * rollout button clicks, seen from a top-down orthographic or perspective camera. The tools
 * covered are the target pick and the area, single-model and brush deletions. ViewportToolsTest
 * opens the object's rollouts for each test and records the counts of live windows, cursors and
 * control interfaces. On teardown it checks that those counts come back and that no command mode
 * or prompt is left. DeleteToolsTest builds on it with six box-model samples along x, and reads
 * each outcome through IsSamplePresent, the undo stack, the Statistics table and the deletion
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "UserActions.h"
#include "host/host_app.h"
#include "host/host_ui.h"
#include "host/viewports.h"
#include "object/ModuleResources.h"
#include "object/Tessmoor.h"
#include "ui/DeleteModes.h"
#include "ui/DialogProcHolders.h"
#include "ui/InterfaceHooks.h"
#include "ui/PickNodeMode.h"
#include "win/win_system.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// A square target of two triangles, 10 units wide, centred at (x, 0, 0).
INode* Terrain(float x) {
    // Two triangles share the diagonal from vertex 0 to vertex 2 and cover x and y from -5 to 5 in
    // object space; the node transform then moves the square to centre x, so Terrain(-10) spans x
    // -15..-5.
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    mesh.setNumVerts(4);
    mesh.setNumFaces(2);
    mesh.setVert(0, -5, -5, 0);
    mesh.setVert(1, 5, -5, 0);
    mesh.setVert(2, 5, 5, 0);
    mesh.setVert(3, -5, 5, 0);
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(1).setVerts(0, 2, 3);
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    node->SetName(L"Terrain");
    node->SetNodeTM(0, TransMatrix(Point3(x, 0, 0)));
    return node;
}

enum class Camera { kPerspective, kOrthographic };

// Looking down at the world origin from 50 units up: the orthographic view
// is 64 units across its 640 pixels; the perspective one sees about the
// same at the ground.
void LookDown(ViewExp& view, Camera camera) {
    // With 64 units over 640 pixels, each world unit is 10 pixels and the origin lands at the view
    // centre (320, 240), so world x maps to pixel 320 + 10x; x = -10 gives 220. The perspective
    // field of view 2·atan(32/50) also gives a half-width of 32 units at the ground.
    const Matrix3 tm = CameraLookAt(Point3(0, 0, 50), Point3(0, 0, 0), Point3(0, 1, 0));
    view.SetSize(640, 480);
    if (camera == Camera::kOrthographic)
        view.SetOrthographic(tm, 64.0f);
    else
        view.SetPerspective(tm, 2.0f * std::atan(32.0f / 50.0f));
}

const char* Name(Camera c) { return c == Camera::kOrthographic ? "orthographic" : "perspective"; }

}  // namespace

class ViewportToolsTest : public ::testing::Test {
protected:
    // The window classes and the Top viewport are made once for the suite, and every test of both
    // fixtures shares them through the static handle.
    static void SetUpTestSuite() {
        RegisterWindowClasses(ModuleHandle());
        viewport = HostApp::CreateViewport(L"Top");
    }
    static void TearDownTestSuite() { UnregisterWindowClasses(ModuleHandle()); }
    void SetUp() override {
        // The live counts are taken right after a scene reset, so TearDown can compare them after
        // its own reset and catch any window, cursor or control interface the test leaves behind.
        HostApp::ResetScene();
        windows = WinStandIn::LiveWindows();
        cursors = HostApp::LiveCursors();
        interfaces = HostApp::LiveControlInterfaces();
        // Each test gets a new object with a 10-unit icon, and its rollouts are opened last, once
        // the node exists.
        object = new Tessmoor(false);
        object->SetIconSize(10.0f);
        node = GetCOREInterface()->CreateObjectNode(object);
        // The icon covers pixels 470..570 by 190..290 in the orthographic view.
        node->SetNodeTM(0, TransMatrix(Point3(20, 0, 0)));
        object->BeginEditParams(GetIObjParam(), 0, nullptr);
    }
    void TearDown() override {
        // The group dialog proc still holding a scatter object means the rollouts are open, so the
        // edit is ended here; a test that already ended it is not ended twice.
        if (theGroupDialogProc.GetScatterObject())
            object->EndEditParams(GetIObjParam(), 0, nullptr);
        // Any mode still on the stack is reported, then popped anyway so the next test starts with
        // none.
        EXPECT_EQ(GetCOREInterface()->GetCommandMode(), nullptr) << "a mode was left running";
        while (GetCOREInterface()->GetCommandMode()) GetCOREInterface()->PopCommandMode();
        HostApp::ResetScene();
        EXPECT_EQ(WinStandIn::LiveWindows(), windows);
        EXPECT_EQ(HostApp::LiveCursors(), cursors);
        EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
        EXPECT_TRUE(HostApp::Prompts().empty());
    }

    void StartPick() {
        // The pick proc is given its object before the mode is pushed; the tests below expect it
        // to be cleared again when the pick ends.
        GetPickNodeMode()->Proc().SetScatterObject(object);
        GetCOREInterface()->PushCommandMode(GetPickNodeMode());
    }

    static HWND viewport;
    // Snapshots from SetUp, compared against the live counts in TearDown.
    size_t windows = 0, cursors = 0, interfaces = 0;
    Tessmoor* object = nullptr;
    INode* node = nullptr;
};

HWND ViewportToolsTest::viewport = nullptr;

TEST_F(ViewportToolsTest, ThePickRefusesTheObjectsOwnNodeAndEmptySpaceAndTakesAMesh) {
    Interface* ip = GetCOREInterface();
    for (Camera camera : {Camera::kOrthographic, Camera::kPerspective}) {
        SCOPED_TRACE(Name(camera));
        LookDown(ip->GetViewExp(viewport), camera);
        // A fresh terrain for each camera, deleted at the end of the pass; in the orthographic
        // view it covers pixels 170..270 across.
        INode* terrain = Terrain(-10.0f);
        // Clears the target the previous camera's pick set, so the null check below shows the
        // refusals took nothing.
        object->SetTarget(nullptr);
        StartPick();
        EXPECT_EQ(HostApp::Prompts(), std::vector<std::wstring>{L"Pick target"});
        EXPECT_EQ(HostApp::LoadedCursorId(HostApp::ShownCursor()), 112);

        // The icon of the object's own node, then nothing at all.
        HostApp::ViewportPress(viewport, {520, 240});
        HostApp::ViewportRelease(viewport, {520, 240});
        // Pixel x 100 is world x = (100 - 320) / 10 = -22 in the orthographic view, left of the
        // terrain's -15..-5, so this press hits nothing.
        HostApp::ViewportPress(viewport, {100, 20});
        EXPECT_EQ(ip->GetCommandMode(), GetPickNodeMode()) << "still picking";
        EXPECT_EQ(object->target.node, nullptr);

        // Pixel (220, 240) is world (-10, 0), the terrain's centre; this press alone picks it and
        // ends the mode, with no release needed.
        HostApp::ViewportPress(viewport, {220, 240});
        EXPECT_EQ(object->target.node, terrain);
        EXPECT_EQ(ip->GetCommandMode(), nullptr);
        EXPECT_EQ(GetPickNodeMode()->Proc().GetScatterObject(), nullptr);
        EXPECT_TRUE(HostApp::Prompts().empty());
        EXPECT_EQ(HostApp::ShownCursor(), nullptr) << "the cursor shown before comes back";
        ip->DeleteNode(terrain);
    }
}

TEST_F(ViewportToolsTest, EscapeARightClickOrTheEndOfTheEditEndThePickWithoutATarget) {
    Interface* ip = GetCOREInterface();
    LookDown(ip->GetViewExp(viewport), Camera::kOrthographic);
    Terrain(-10.0f);
    StartPick();
    HostApp::ViewportEscape(viewport);
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    StartPick();
    // The right-click lands on the terrain, yet it ends the pick without taking it as target.
    HostApp::ViewportRightClick(viewport, {220, 240});
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    StartPick();
    // Ending the object's edit while picking also leaves the mode, and the target stays null
    // through all three exits.
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    EXPECT_EQ(GetPickNodeMode()->Proc().GetScatterObject(), nullptr);
    EXPECT_EQ(object->target.node, nullptr);

    // Another object's edit leaves the pick of this one alone.
    Tessmoor other(false);
    StartPick();
    // Leaving the pick for an object the pick proc does not hold changes nothing; the mode is
    // popped by hand so TearDown's check passes.
    LeavePickTargetMode(&other);
    EXPECT_EQ(ip->GetCommandMode(), GetPickNodeMode());
    ip->PopCommandMode();
}

namespace {

// A sample of scale 1 whose transform's translation row places it at (x, y, 0), on triangle 0 with
// model 0.
DistributionLibrary::Sample SampleAt(double x, double y) {
    DistributionLibrary::Sample s;
    s.scale = 1.0;
    s.transform.setRow(3, {x, y, 0.0});
    s.triangle = 0;
    s.model = 0;
    return s;
}

// Projects a world point into the view and rounds each coordinate to the nearest pixel; the depth
// is dropped.
IPoint2 Pixel(ViewExp& view, const Point3& p) {
    double x = 0, y = 0, depth = 0;
    view.WorldToScreen(p, x, y, depth);
    return IPoint2(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

}  // namespace

// Samples of one box model in a row along x, 4 units apart, in a scene that
// has a generation result; the rollouts are open for the object.
class DeleteToolsTest : public ViewportToolsTest {
protected:
    void SetUp() override {
        ViewportToolsTest::SetUp();
        // The edit is ended while the mesh, a single UnitBox model record and a generation result
        // bounded by x -40..40, y -20..20, z -2..2 are put in place, and it is begun again
        // afterwards, so the rollouts open on that state.
        object->EndEditParams(GetIObjParam(), 0, nullptr);
        object->BuildMesh(0);
        object->models.records.resize(1);
        object->models.records[0].mesh = UnitBox();
        object->generation.hasResult = true;
        object->generation.distributionMesh.boxMin = {-40, -20, -2};
        object->generation.distributionMesh.boxMax = {40, 20, 2};
        ResetSamples();
        // With an identity transform, sample world x equals its local x: -10, -6, -2, 2, 6, 10,
        // rather than sitting 20 units over as under the base fixture's transform.
        node->SetNodeTM(0, Matrix3());
        object->BeginEditParams(GetIObjParam(), 0, nullptr);
        // The tools' rollout is added closed: the user opens it first.
        ASSERT_TRUE(Driver::ClickRollupTitle(Modify()));
    }

    // Ends any pending deletion and puts the six samples back.
    void ResetSamples() {
        object->CommitDeletions();
        Group& group = *object->groups[0];
        group.samples.clear();
        group.displayOrder.clear();
        // Sample i sits at x = -10 + 4i, and the display order lists indices 0..5 in order.
        for (int i = 0; i < 6; ++i) {
            group.samples.push_back(SampleAt(-10.0 + 4.0 * i, 0.0));
            group.displayOrder.push_back(i);
        }
    }

    HWND Modify() const { return object->rolloutPages[kModifyPage]; }
    HWND Control(int id) const { return GetDlgItem(Modify(), id); }
    // Reads at most 63 characters of the control's text; the zeroed buffer makes a failed read an
    // empty string.
    std::wstring Text(int id) const {
        wchar_t text[64] = {};
        GetWindowTextW(Control(id), text, 64);
        return text;
    }
    // The on-screen point of sample i's model top.
    IPoint2 SamplePixel(int i) {
        // In the orthographic view sample i lands at pixel x = 320 + 10(-10 + 4i) = 220 + 40i, so
        // 220 for sample 0 and 260 for sample 1.
        return Pixel(GetCOREInterface()->GetViewExp(viewport),
                     Point3(-10.0f + 4.0f * static_cast<float>(i), 0.0f, 0.5f));
    }
    std::set<int> Deleted() {
        std::set<int> deleted;
        const GroupEntry& entry = object->groups[0];
        // Indices follow the first group's samples vector, including any extra samples a test
        // pushes, and a sample is deleted when IsSamplePresent reports it absent under that
        // group's id.
        for (size_t j = 0; j < entry->samples.size(); ++j)
            if (!object->IsSamplePresent(entry.id, j)) deleted.insert(static_cast<int>(j));
        return deleted;
    }
    // The count the Statistics rollout shows for the first group.
    std::wstring ShownCount() {
        // The table is the Statistics page's first child. Its cells run GROUP, # MODELS, then a
        // name and a count for each group, so cell 3 is the first group's count; fewer than four
        // cells gives an empty string.
        HWND table = GetWindow(object->rolloutPages[kStatisticsPage], GW_CHILD);
        std::vector<HWND> cells;
        for (HWND c = GetWindow(table, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) cells.push_back(c);
        if (cells.size() < 4) return L"";
        ICustStatus* status = GetICustStatus(cells[3]);
        wchar_t text[32] = {};
        status->GetText(text, 32);
        ReleaseICustStatus(status);
        return text;
    }
};

TEST_F(DeleteToolsTest, DeleteAreaDeletesWhatTheDraggedRectangleHoldsInEitherCamera) {
    Interface* ip = GetCOREInterface();
    for (Camera camera : {Camera::kOrthographic, Camera::kPerspective}) {
        SCOPED_TRACE(Name(camera));
        LookDown(ip->GetViewExp(viewport), camera);
        ResetSamples();
        // The Delete Area button enters the area mode, relabels itself Finish, and disables four
        // controls, among them the model and brush buttons and the brush spinner.
        ASSERT_TRUE(Driver::Click(Control(1063)));
        ASSERT_EQ(ip->GetCommandMode(), GetAreaDeleteMode());
        EXPECT_EQ(Text(1063), L"Finish");
        for (int id : {1066, 1067, 1071, 1065}) EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
        EXPECT_EQ(HostApp::Prompts(), std::vector<std::wstring>{L"Delete models"});
        EXPECT_EQ(HostApp::LoadedCursorId(HostApp::ShownCursor()), 112);

        // From below right of sample 1 to above left of sample 0: each move
        // asks for a redraw, which draws the rectangle in red.
        const IPoint2 a = SamplePixel(0), b = SamplePixel(1);
        // In the orthographic view a = (220, 240) and b = (260, 240), so the drag runs from (270,
        // 250) to (210, 230), right to left and bottom to top.
        const IPoint2 from(b.x + 10, b.y + 10), to(a.x - 10, a.y - 10);
        ViewExp& view = ip->GetViewExp(viewport);
        view.getGW()->ClearDrawn();
        // The press adds no redraw, and each of the two drag moves adds exactly one.
        const int redraws = HostApp::RedrawCount();
        HostApp::ViewportPress(viewport, from);
        HostApp::ViewportDrag(viewport, IPoint2(from.x - 5, from.y - 5));
        HostApp::ViewportDrag(viewport, to);
        EXPECT_EQ(HostApp::RedrawCount(), redraws + 2);
        const auto& drawn = view.getGW()->DrawnPolylines();
        ASSERT_GE(drawn.size(), 4u);
        // The last polyline is the outline in device coordinates; its first point is at the end
        // corner's x and its second is back at the start's x.
        const auto& last = drawn.back();
        EXPECT_TRUE(last.device);
        EXPECT_EQ(last.colour, Point3(1, 0, 0));
        EXPECT_NEAR(last.points[0].x, to.x, 1.0f) << "from the fourth corner";
        EXPECT_NEAR(last.points[1].x, from.x, 1.0f) << "back to the first";
        Rect rect;
        // The rect keeps the drag's direction: left is from.x - 2 = 268 and right is to.x + 1 =
        // 211, so left exceeds right.
        GetAreaDeleteMode()->Callback().GetViewportRect(0, &view, &rect);
        EXPECT_EQ(rect.left, from.x - 2);
        EXPECT_EQ(rect.right, to.x + 1) << "left of its left: not reordered";
        HostApp::ViewportRelease(viewport, to);
        // The rectangle over pixels 210..270 holds samples 0 and 1 at 220 and 260, while sample 2
        // at 300 stays; the shown count drops from 6 to 4.
        EXPECT_EQ(Deleted(), (std::set<int>{0, 1}));
        EXPECT_EQ(ShownCount(), L"4");
        EXPECT_TRUE(IsWindowEnabled(Control(1005))) << "Undo";

        // A click without a drag: a rectangle without width deletes nothing.
        const IPoint2 onSample = SamplePixel(3);
        HostApp::ViewportPress(viewport, onSample);
        HostApp::ViewportRelease(viewport, onSample);
        // This drag is purely horizontal, so its rectangle has zero height and takes nothing
        // either; the undo stack keeps only the step from the first drag.
        HostApp::ViewportPress(viewport, onSample);
        HostApp::ViewportDrag(viewport, IPoint2(onSample.x + 30, onSample.y));
        HostApp::ViewportRelease(viewport, IPoint2(onSample.x + 30, onSample.y));
        EXPECT_EQ(Deleted(), (std::set<int>{0, 1}));
        EXPECT_EQ(object->deletion.undoStack.size(), 1u);

        // "Finish" ends the tool and keeps the deletion pending.
        ASSERT_TRUE(Driver::Click(Control(1063)));
        // The second click on the button, now labelled Finish, leaves the mode and re-enables the
        // four controls; the deletion stays pending and no display callback remains.
        EXPECT_EQ(ip->GetCommandMode(), nullptr);
        EXPECT_EQ(Text(1063), L"Delete Area");
        for (int id : {1066, 1067, 1071, 1065}) EXPECT_TRUE(IsWindowEnabled(Control(id))) << id;
        EXPECT_TRUE(object->deletion.deletionPending);
        EXPECT_EQ(HostApp::DisplayCallbackCount(), 0u);
    }
}

TEST_F(DeleteToolsTest, DeleteModelTakesTheClickedModelAndARightClickEndsIt) {
    Interface* ip = GetCOREInterface();
    for (Camera camera : {Camera::kOrthographic, Camera::kPerspective}) {
        SCOPED_TRACE(Name(camera));
        LookDown(ip->GetViewExp(viewport), camera);
        ResetSamples();
        const size_t before = object->groups[0]->samples.size();
        ASSERT_TRUE(Driver::Click(Control(1066)));
        ASSERT_EQ(ip->GetCommandMode(), GetOneDeleteMode());
        // Press and release on sample 2 take it; the press 100 pixels below, 10 units off the row
        // in the orthographic view, hits nothing and adds no undo step.
        HostApp::ViewportPress(viewport, SamplePixel(2));
        HostApp::ViewportRelease(viewport, SamplePixel(2));
        HostApp::ViewportPress(viewport, IPoint2(SamplePixel(2).x, SamplePixel(2).y + 100));
        EXPECT_EQ(Deleted(), (std::set<int>{2}));
        EXPECT_EQ(object->deletion.undoStack.size(), 1u) << "the miss records nothing";
        // A right-click over sample 4 ends the mode without taking sample 4.
        HostApp::ViewportRightClick(viewport, SamplePixel(4));
        EXPECT_EQ(ip->GetCommandMode(), nullptr);
        EXPECT_EQ(Text(1066), L"Delete Model");
        EXPECT_TRUE(object->deletion.deletionPending) << "no other begin: still pending";
        EXPECT_EQ(Deleted(), (std::set<int>{2}));

        // Another tool goes on with the same pending deletion, and Undo
        // steps back through both.
        ASSERT_TRUE(Driver::Click(Control(1063)));
        // The press is at sample 4, a drag goes 20 pixels down-right, and the release is 20 pixels
        // up-left; the rectangle from press to release spans 2 units each way in the orthographic
        // view, so it encloses sample 4 alone.
        HostApp::ViewportDragPath(viewport, {SamplePixel(4), IPoint2(SamplePixel(4).x + 20, SamplePixel(4).y + 20),
                                             IPoint2(SamplePixel(4).x - 20, SamplePixel(4).y - 20)});
        EXPECT_EQ(Deleted(), (std::set<int>{2, 4}));
        HostApp::ViewportEscape(viewport);
        EXPECT_EQ(ip->GetCommandMode(), nullptr);
        // Each Undo click steps back one action, newest first: the area's deletion of 4, then the
        // click's deletion of 2. After that Undo is disabled, and the sample count never changed.
        ASSERT_TRUE(Driver::Click(Control(1005)));
        ASSERT_TRUE(Driver::Click(Control(1005)));
        EXPECT_TRUE(Deleted().empty());
        EXPECT_FALSE(IsWindowEnabled(Control(1005)));
        EXPECT_EQ(object->groups[0]->samples.size(), before);
    }
}

// Every tool passes over the copies already deleted, which the user no
// longer sees: a second click at the same place takes the copy below, and a
// drag or a stroke over deleted copies only records no step.
TEST_F(DeleteToolsTest, ToolsPassOverTheCopiesAlreadyDeleted) {
    Interface* ip = GetCOREInterface();
    LookDown(ip->GetViewExp(viewport), Camera::kOrthographic);
    // Copy 6 stands on top of copy 0.
    DistributionLibrary::Sample above = SampleAt(-10.0, 0.0);
    // Copy 6 has copy 0's x and y but is raised to z = 2, so both project to the same pixel and
    // copy 6 is nearer the downward camera.
    above.transform.setRow(3, {-10.0, 0.0, 2.0});
    object->groups[0]->samples.push_back(above);
    // The table is rebuilt for seven samples, which is why later counts read 5 and 6.
    RebuildStatistics(object);
    HWND undo = Control(1005);

    ASSERT_TRUE(Driver::Click(Control(1066)));
    for (int press = 0; press < 2; ++press) {
        // Two clicks at copy 0's pixel: the first takes copy 6 on top and the second takes copy 0
        // below, as the undo order below confirms.
        HostApp::ViewportPress(viewport, SamplePixel(0));
        HostApp::ViewportRelease(viewport, SamplePixel(0));
    }
    HostApp::ViewportRightClick(viewport, SamplePixel(0));
    EXPECT_EQ(Deleted(), (std::set<int>{0, 6})) << "the second click takes the copy below";
    EXPECT_EQ(object->deletion.undoStack.size(), 2u);
    EXPECT_EQ(ShownCount(), L"5");
    // Undo reverses the newest step first, so copy 0 comes back before copy 6.
    ASSERT_TRUE(Driver::Click(undo));
    EXPECT_EQ(Deleted(), (std::set<int>{6}));
    ASSERT_TRUE(Driver::Click(undo));
    EXPECT_TRUE(Deleted().empty());
    EXPECT_FALSE(IsWindowEnabled(undo));

    // A drag around copy 1, then the same drag again.
    const IPoint2 at = SamplePixel(1);
    // The corners are 10 pixels each way around copy 1, one unit in the orthographic view, well
    // short of the neighbours 4 units away.
    const std::vector<IPoint2> around = {IPoint2(at.x - 10, at.y - 10),
                                         IPoint2(at.x + 10, at.y + 10)};
    ASSERT_TRUE(Driver::Click(Control(1063)));
    HostApp::ViewportDragPath(viewport, around);
    HostApp::ViewportDragPath(viewport, around);
    ASSERT_TRUE(Driver::Click(Control(1063)));
    EXPECT_EQ(Deleted(), (std::set<int>{1}));
    EXPECT_EQ(object->deletion.undoStack.size(), 1u) << "the second drag found nothing to delete";

    // A stroke of size 1 over copy 1 alone.
    ASSERT_TRUE(Driver::Spin(Control(1071), -8));
    ASSERT_TRUE(Driver::Click(Control(1067)));
    // The stroke is one pixel long and starts on copy 1, which is already deleted, so it adds no
    // step and 6 of the 7 copies still show.
    HostApp::ViewportDragPath(viewport, {at, IPoint2(at.x, at.y + 1)});
    ASSERT_TRUE(Driver::Click(Control(1067)));
    EXPECT_EQ(Deleted(), (std::set<int>{1}));
    EXPECT_EQ(object->deletion.undoStack.size(), 1u) << "the stroke found nothing to delete";
    EXPECT_EQ(ShownCount(), L"6");
    ASSERT_TRUE(Driver::Click(undo));
    EXPECT_TRUE(Deleted().empty());
    // A single undo now restores copy 1 and empties the deleted set, and the group is not left
    // frozen.
    EXPECT_FALSE(object->groups[0]->frozen);
}

TEST_F(DeleteToolsTest, DeleteBrushSweepsWithTheSpinnersSizeThroughTheGrid) {
    Interface* ip = GetCOREInterface();
    LookDown(ip->GetViewExp(viewport), Camera::kPerspective);
    struct Case {
        const char* name;
        int clicks;  // on the brush spinner, from its 5 units in steps of 0.5
        std::set<int> deleted;
    };
    // Samples 1 and 2 sit at x -6 and -2 under the stroke. Samples 0 and 3, 4 units beyond its
    // ends, fall within a size of 5 but not of 1.
    const Case cases[] = {
        {"a brush of 1 takes what it passes over", -8, {1, 2}},
        {"a brush of 5 reaches the neighbours", 0, {0, 1, 2, 3}},
        {"a brush of 0 deletes nothing", -10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSamples();
        HWND spinner = Control(1071);
        ISpinnerControl* spin = GetISpinner(spinner);
        // The spinner is set back to 5 before each case, so the clicks count from 5: -8 gives 1
        // and -10 gives 0.
        spin->SetValue(5.0f, FALSE);
        ReleaseISpinner(spin);
        if (c.clicks) {
            ASSERT_TRUE(Driver::Spin(spinner, c.clicks));
        }
        ASSERT_TRUE(Driver::Click(Control(1067)));
        ASSERT_EQ(ip->GetCommandMode(), GetBrushDeleteMode());
        // A stroke from sample 1 to sample 2 along the row.
        HostApp::ViewportDragPath(viewport, {SamplePixel(1), SamplePixel(1),
                                             IPoint2((SamplePixel(1).x + SamplePixel(2).x) / 2, SamplePixel(1).y),
                                             SamplePixel(2)});
        EXPECT_EQ(Deleted(), c.deleted);
        // Moves after the release paint nothing.
        HostApp::ViewportMove(viewport, SamplePixel(5));
        EXPECT_EQ(Deleted(), c.deleted);
        ASSERT_TRUE(Driver::Click(Control(1067)));
        EXPECT_EQ(ip->GetCommandMode(), nullptr);
        EXPECT_FALSE(object->deletion.sampleGrid.Usable()) << "the grid goes with the tool";
    }
}

// The brush's size is what the user sees in the viewport, whatever scale the
// object's node carries (after Generate it carries the target's): a stroke
// of size 1 straight down at the origin takes the copies 0.9 away in world
// units and leaves those 1.1 away.
TEST_F(DeleteToolsTest, TheBrushSizeHoldsInWorldUnitsUnderTheNodesScale) {
    Interface* ip = GetCOREInterface();
    LookDown(ip->GetViewExp(viewport), Camera::kOrthographic);
    // The stroke's pixel is where the origin projects; the assertion checks that the view ray
    // through it passes within 0.01 of the origin in x and y, so distances from the stroke are
    // distances from the origin.
    const IPoint2 origin = Pixel(ip->GetViewExp(viewport), Point3(0, 0, 0));
    Ray down;
    ip->GetViewExp(viewport).MapScreenToWorldRay(static_cast<float>(origin.x),
                                                 static_cast<float>(origin.y), down);
    ASSERT_LT(std::fabs(down.p.x) + std::fabs(down.p.y), 0.01f)
        << "the stroke runs through the origin";
    struct Case {
        const char* name;
        Point3 scale;
    };
    const Case cases[] = {
        {"scaled 0.5", Point3(0.5f, 0.5f, 0.5f)},
        {"not scaled", Point3(1, 1, 1)},
        {"scaled 3", Point3(3, 3, 3)},
        {"scaled 0.5 along x, 2 along y", Point3(0.5f, 2, 1)},
        {"scaled 4 along x, 0.25 along y", Point3(4, 0.25f, 1)},
    };
    // World places: four within the brush, four just outside it.
    const Point3 world[] = {{0.9f, 0, 0}, {-0.9f, 0, 0}, {0, 0.9f, 0}, {0, -0.9f, 0},
                            {1.1f, 0, 0}, {-1.1f, 0, 0}, {0, 1.1f, 0}, {0, -1.1f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSamples();
        Group& group = *object->groups[0];
        group.samples.clear();
        group.displayOrder.clear();
        for (const Point3& w : world) {
            // Local positions are world positions divided by the node's scale on each axis; for
            // example 0.9 / 4 = 0.225 along x, so under the scale each copy stands 0.9 or 1.1
            // world units from the origin.
            DistributionLibrary::Sample s = SampleAt(w.x / c.scale.x, w.y / c.scale.y);
            group.samples.push_back(s);
            group.displayOrder.push_back(static_cast<int32_t>(group.displayOrder.size()));
        }
        group.frozen = false;
        node->SetNodeTM(0, ScaleMatrix(c.scale));
        HWND spinner = Control(1071);
        ISpinnerControl* spin = GetISpinner(spinner);
        // A size of 1 lies between 0.9 and 1.1, so in every case indices 0..3 must go and 4..7
        // must stay.
        spin->SetValue(1.0f, FALSE);
        ReleaseISpinner(spin);
        ASSERT_TRUE(Driver::Click(Control(1067)));
        // A press and release on the origin pixel with no move between make a one-point stroke.
        HostApp::ViewportDragPath(viewport, {origin, origin});
        ASSERT_TRUE(Driver::Click(Control(1067)));
        EXPECT_EQ(Deleted(), (std::set<int>{0, 1, 2, 3}));
    }
    // The node goes back to identity after the last case, which left it scaled by (4, 0.25, 1).
    node->SetNodeTM(0, Matrix3());
}

TEST_F(DeleteToolsTest, StatisticsFollowPendingDeletionsAndComeBackAfterReopening) {
    Interface* ip = GetCOREInterface();
    LookDown(ip->GetViewExp(viewport), Camera::kOrthographic);
    object->AddGroup();
    // The second group sits 30 units off the first group's row, beyond the orthographic view's
    // 24-unit half-height.
    object->groups[1]->samples = {SampleAt(0, 30), SampleAt(4, 30), SampleAt(8, 30)};
    RebuildStatistics(object);
    ASSERT_TRUE(Driver::Click(Control(1066)));
    HostApp::ViewportPress(viewport, SamplePixel(0));
    // One press on sample 0 takes it, so the first group shows 6 - 1 = 5.
    EXPECT_EQ(ShownCount(), L"5");
    // A group the pending deletion has no bits for is whole.
    object->deletion.keepBits.erase(object->groups[1].id);
    EXPECT_EQ(object->CountGroupSamples(1), 3);
    ASSERT_TRUE(Driver::Click(Control(1066)));

    // Closing and opening the rollouts again builds the same table.
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    // Ending the edit must release every control interface the rollouts took, back to the SetUp
    // count; reopening must then rebuild the count from the pending deletion.
    EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
    object->BeginEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_EQ(ShownCount(), L"5");
    HWND table = GetWindow(object->rolloutPages[kStatisticsPage], GW_CHILD);
    std::vector<std::wstring> texts;
    for (HWND c = GetWindow(table, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ICustStatus* status = GetICustStatus(c);
        wchar_t text[32] = {};
        status->GetText(text, 32);
        ReleaseICustStatus(status);
        texts.push_back(text);
    }
    // The headers come first, then each group's name and count in group order; the second group
    // still counts 3 after its keep bits were erased.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"GROUP", L"# MODELS", object->groups[0]->name, L"5",
                                                object->groups[1]->name, L"3"}));
    // Committing the pending deletion leaves the shown count at 5.
    object->CommitDeletions();
    EXPECT_EQ(ShownCount(), L"5");
}

// The occlusion tests' ray index is built once per tool session: drags,
// clicks and strokes that delete reuse it, and pressing a tool's button drops
// it.
TEST_F(DeleteToolsTest, OneRayIndexServesEveryActionOfAToolSession) {
    Interface* ip = GetCOREInterface();
    LookDown(ip->GetViewExp(viewport), Camera::kOrthographic);
    // A terrain centred at the origin, spanning -5..5, becomes the target, and SetTarget must
    // accept it.
    ASSERT_TRUE(object->SetTarget(Terrain(0.0f)));
    // A brush of 1, which reaches no neighbour.
    ISpinnerControl* spin = GetISpinner(Control(1071));
    spin->SetValue(1.0f, FALSE);
    ReleaseISpinner(spin);
    // A 20-pixel square around sample i, two units across in the orthographic view.
    auto around = [&](int i) {
        const IPoint2 at = SamplePixel(i);
        return std::vector<IPoint2>{IPoint2(at.x - 10, at.y - 10), IPoint2(at.x + 10, at.y + 10)};
    };
    struct Case {
        const char* name;
        int button;
        std::function<void(int)> act;  // on sample i
    };
    const Case cases[] = {
        {"area", 1063, [&](int i) { HostApp::ViewportDragPath(viewport, around(i)); }},
        {"click", 1066,
         [&](int i) {
             HostApp::ViewportPress(viewport, SamplePixel(i));
             HostApp::ViewportRelease(viewport, SamplePixel(i));
         }},
        {"brush", 1067,
         [&](int i) { HostApp::ViewportDragPath(viewport, {SamplePixel(i), SamplePixel(i)}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSamples();
        ASSERT_TRUE(Driver::Click(Control(c.button)));
        // The first action, on sample 2, builds the index; its address is kept to compare after a
        // second action on sample 3.
        c.act(2);
        ASSERT_EQ(Deleted(), (std::set<int>{2}));
        const TargetRayIndex* index = object->deletion.targetIndex.get();
        ASSERT_NE(index, nullptr);
        c.act(3);
        EXPECT_EQ(Deleted(), (std::set<int>{2, 3}));
        EXPECT_EQ(object->deletion.targetIndex.get(), index) << "the second action built it again";
        ASSERT_TRUE(Driver::Click(Control(c.button)));
        EXPECT_EQ(object->deletion.targetIndex, nullptr) << "Finish ends the session";
    }
}
