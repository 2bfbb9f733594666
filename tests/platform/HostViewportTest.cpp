/*
 * Tests the host's viewport layer: the command mode stack, how mouse events follow a mode's point
 * sequence, prompt and cursor stacks, display callback redraws, and node picking. LoggingMode
 * writes every enter, exit and mouse call as a string into a log owned by the fixture, so each
 * test compares the whole sequence at once. The fixture makes one viewport window on first use and
 * shares it through a static member; after each test it pops every command mode, so modes living
 * on a test's stack are never left on the host's stack, then resets the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_app.h"
#include "host/viewports.h"
#include "host_sdk.h"

namespace {

// A mode that writes what happens to it into a shared log.
class LoggingMode : public CommandMode, public MouseCallBack {
public:
    // The log is held by reference; the fixture's log outlives any mode declared in a test body.
    LoggingMode(std::string name, int points, std::vector<std::string>& log)
        : name(std::move(name)), points(points), log(log) {}
    int Class() override { return PICK_COMMAND; }
    int SuperClass() override { return 0; }
    int ID() override { return 1; }
    // The point count tells the host how many points make up one sequence, and the mode itself
    // serves as the mouse callback.
    MouseCallBack* MouseProc(int* numPoints) override {
        *numPoints = points;
        return this;
    }
    ChangeForegroundCallback* ChangeFGProc() override { return nullptr; }
    BOOL ChangeFG(CommandMode*) override { return FALSE; }
    void EnterMode() override { log.push_back("enter " + name); }
    void ExitMode() override { log.push_back("exit " + name); }

    // kNames is indexed directly by msg, so only codes up to 8 can be named; each entry is logged
    // as name, point index and x position, for example "move 1 @3".
    int proc(HWND, int msg, int point, int, IPoint2 m) override {
        static const char* kNames[] = {"abort", "point", "move", "", "", "", "free", "", "prop"};
        log.push_back(std::string(kNames[msg]) + " " + std::to_string(point) + " @" +
                      std::to_string(m.x));
        // Only one point is refused: the flag clears itself, so the next point is accepted again.
        if (msg == MOUSE_POINT && refuseNextPoint) {
            refuseNextPoint = false;
            return FALSE;
        }
        return TRUE;
    }

    std::string name;
    int points;
    bool refuseNextPoint = false;
    std::vector<std::string>& log;
};

class ViewportTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostApp::ResetScene();
        if (!viewport) viewport = HostApp::CreateViewport(L"Perspective");
    }
    void TearDown() override {
        while (GetCOREInterface()->GetCommandMode()) GetCOREInterface()->PopCommandMode();
        HostApp::ResetScene();
    }

    static HWND viewport;
    std::vector<std::string> log;
};

HWND ViewportTest::viewport = nullptr;

}  // namespace

// Traced: pushing b exits a and enters b; setting c exits b and enters c; popping exits c and
// re-enters a; pushing b exits a; deleting covered a logs nothing; deleting current b exits it. A
// final pop with no mode left logs nothing either.
TEST_F(ViewportTest, TheStackEntersAndExitsModesAsTheyBecomeCurrentAndStopBeingIt) {
    Interface* ip = GetCOREInterface();
    LoggingMode a("a", 1, log), b("b", 1, log), c("c", 1, log);
    ip->PushCommandMode(&a);
    ip->PushCommandMode(&b);
    EXPECT_EQ(ip->GetCommandMode(), &b);
    ip->SetCommandMode(&c);  // replaces b
    ip->PopCommandMode();    // back to a
    EXPECT_EQ(ip->GetCommandMode(), &a);
    ip->PushCommandMode(&b);
    ip->DeleteMode(&a);      // covered: taken off without another exit
    EXPECT_EQ(HostApp::CommandModeDepth(), 1u);
    ip->DeleteMode(&b);      // current: ended
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    ip->PopCommandMode();    // the host's own mode stays
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter c",
                                             "exit c", "enter a", "exit a", "enter b",
                                             "exit b"}));
}

// Traced: a move with no press is free 0; press, drag and release give point 0, move 1 and point
// 1, which completes two points, so the second release goes undelivered. The refused press at 7
// ends the sequence, so the press at 8 is point 0 again; a right click inside a sequence aborts it
// at point 1, outside it passes on as prop, and Escape aborts at point 0 with no position.
TEST_F(ViewportTest, MouseEventsFollowTheModesSequenceOfPoints) {
    Interface* ip = GetCOREInterface();
    LoggingMode two("two", 2, log);
    ip->PushCommandMode(&two);
    log.clear();
    HostApp::ViewportMove(viewport, {1, 0});
    HostApp::ViewportPress(viewport, {2, 0});
    HostApp::ViewportDrag(viewport, {3, 0});
    HostApp::ViewportRelease(viewport, {4, 0});
    HostApp::ViewportRelease(viewport, {5, 0});  // no sequence: not delivered
    HostApp::ViewportDrag(viewport, {6, 0});
    // A point refused ends the sequence: the next press starts at 0 again.
    two.refuseNextPoint = true;
    HostApp::ViewportPress(viewport, {7, 0});
    HostApp::ViewportPress(viewport, {8, 0});
    HostApp::ViewportRightClick(viewport, {9, 0});   // inside a sequence: abort
    HostApp::ViewportRightClick(viewport, {10, 0});  // outside: a right click
    HostApp::ViewportEscape(viewport);
    EXPECT_EQ(log, (std::vector<std::string>{"free 0 @1", "point 0 @2", "move 1 @3", "point 1 @4",
                                             "free 0 @6", "point 0 @7", "point 0 @8",
                                             "abort 1 @9", "prop 0 @10", "abort 0 @0"}));

    // With one point, a press completes the sequence at once, so the drag arrives as free, the
    // release is dropped and the next press starts over at 0.
    LoggingMode one("one", 1, log);
    ip->PushCommandMode(&one);
    log.clear();
    HostApp::ViewportPress(viewport, {1, 0});
    HostApp::ViewportDrag(viewport, {2, 0});
    HostApp::ViewportRelease(viewport, {3, 0});
    HostApp::ViewportPress(viewport, {4, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"point 0 @1", "free 0 @2", "point 0 @4"}));

    ip->PopCommandMode();
    ip->PopCommandMode();
    // Once both modes are popped, a press reports -1 because no mode receives it.
    EXPECT_EQ(HostApp::ViewportPress(viewport, {1, 0}), -1) << "no mode runs";
}

// Popping more prompts than were pushed leaves the stack empty without error. A cursor loads only
// from a registered module and stays usable after that module is unregistered; ShowCursor returns
// the display counter after its change, and a second DestroyCursor fails once the cursor is gone.
TEST_F(ViewportTest, PromptsAndCursorsStackAndCount) {
    Interface* ip = GetCOREInterface();
    ip->PushPrompt(L"first");
    ip->PushPrompt(L"second");
    ip->PopPrompt();
    EXPECT_EQ(HostApp::Prompts(), (std::vector<std::wstring>{L"first"}));
    ip->PopPrompt();
    ip->PopPrompt();
    EXPECT_TRUE(HostApp::Prompts().empty());

    const size_t live = HostApp::LiveCursors();
    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(nullptr, 112), nullptr);
    HINSTANCE module =
        WinStandIn::RegisterModule("Tessmoor", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc");
    HCURSOR cursor = UI::MouseCursors::LoadMouseCursor(module, 112);
    WinStandIn::UnregisterModule(module);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(HostApp::LoadedCursorId(cursor), 112);
    HCURSOR before = SetCursor(cursor);
    EXPECT_EQ(HostApp::ShownCursor(), cursor);
    const int counter = HostApp::CursorDisplayCounter();
    EXPECT_EQ(ShowCursor(TRUE), counter + 1);
    EXPECT_EQ(ShowCursor(FALSE), counter);
    EXPECT_EQ(SetCursor(before), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_EQ(HostApp::LoadedCursorId(cursor), -1);
    EXPECT_EQ(HostApp::LiveCursors(), live);
}

namespace {

// Draws one world point and answers a priority when given one.
class MarkCallback : public ViewportDisplayCallback, public ISceneCallbackPriority {
public:
    // A negative priority hides the priority interface, so the host has to fall back to its own
    // default.
    MarkCallback(float x, int priority) : x(x), priority(priority) {}
    BaseInterface* GetInterface(Interface_ID id) override {
        if (priority >= 0 && id == ISCENE_CALLBACK_PRIORITY_INTERFACE_ID())
            return static_cast<ISceneCallbackPriority*>(this);
        return ViewportDisplayCallback::GetInterface(id);
    }
    // Draws a short segment at the given x and records the graphics window's transform as it was
    // while drawing.
    void Display(TimeValue, ViewExp* vpt, int) override {
        Point3 p[2] = {Point3(x, 0, -10), Point3(x, 1, -10)};
        vpt->getGW()->polyline(2, p, nullptr, FALSE, nullptr);
        transforms.push_back(vpt->getGW()->getTransform());
    }
    void GetViewportRect(TimeValue, ViewExp*, Rect* rect) override { rect->SetEmpty(); }
    BOOL Foreground() override { return TRUE; }
    int GetPriority() override { return priority; }

    float x;
    int priority;
    std::vector<Matrix3> transforms;
};

}  // namespace

// The late callback asks for 100 and the early one gives none, which counts as 0, so early draws
// first even though it was registered second; registering early twice still counts 2. The
// translation set beforehand must be gone during drawing, leaving an identity transform.
TEST_F(ViewportTest, RedrawDrawsTheDisplayCallbacksByPriorityWithAnIdentityTransform) {
    Interface* ip = GetCOREInterface();
    ViewExp& view = ip->GetViewExp(viewport);
    Matrix3 moved;
    moved.SetTrans(Point3(5, 5, 5));
    view.getGW()->setTransform(moved);
    view.getGW()->ClearDrawn();
    MarkCallback late(2, 100), early(1, -1);
    ip->RegisterViewportDisplayCallback(FALSE, &late);
    ip->RegisterViewportDisplayCallback(FALSE, &early);
    ip->RegisterViewportDisplayCallback(FALSE, &early);
    EXPECT_EQ(HostApp::DisplayCallbackCount(), 2u);
    const int redraws = HostApp::RedrawCount();
    ip->RedrawViews(ip->GetTime());
    EXPECT_EQ(HostApp::RedrawCount(), redraws + 1);
    const auto& drawn = view.getGW()->DrawnPolylines();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].points[0].x, 1.0f) << "no priority counts as 0, before 100";
    EXPECT_EQ(drawn[1].points[0].x, 2.0f);
    ASSERT_EQ(late.transforms.size(), 1u);
    EXPECT_EQ(late.transforms[0].GetTrans(), Point3(0, 0, 0));

    ip->UnRegisterViewportDisplayCallback(FALSE, &late);
    ip->UnRegisterViewportDisplayCallback(FALSE, &early);
    view.getGW()->ClearDrawn();
    ip->RedrawViews(ip->GetTime());
    EXPECT_TRUE(view.getGW()->DrawnPolylines().empty());
    EXPECT_EQ(HostApp::DisplayCallbackCount(), 0u);
}

namespace {

// A square of two triangles in the object's XY plane, 2 units wide.
INode* Square(const wchar_t* name, float z) {
    TriObject* tri = CreateNewTriObject();
    tri->mesh.setNumVerts(4);
    tri->mesh.setNumFaces(2);
    tri->mesh.setVert(0, -1, -1, 0);
    tri->mesh.setVert(1, 1, -1, 0);
    tri->mesh.setVert(2, 1, 1, 0);
    tri->mesh.setVert(3, -1, 1, 0);
    tri->mesh.getFace(0).setVerts(0, 1, 2);
    tri->mesh.getFace(1).setVerts(0, 2, 3);
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    node->SetName(name);
    Matrix3 tm;
    tm.SetTrans(Point3(0, 0, z));
    node->SetNodeTM(0, tm);
    return node;
}

class RefuseNamed : public PickNodeCallback {
public:
    explicit RefuseNamed(std::wstring name) : name(std::move(name)) {}
    // Returning FALSE for the named node makes picking skip it and look further along the ray.
    BOOL Filter(INode* node) override { return node->GetName() != name; }
    std::wstring name;
};

}  // namespace

TEST_F(ViewportTest, PickNodeFindsTheNearestVisibleMeshUnderThePoint) {
    Interface* ip = GetCOREInterface();
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        ViewExp& view = ip->GetViewExp(viewport);
        // The camera sits at z = 20 and looks down the Z axis, so the centre ray reaches the high
        // square at 15 units and the low one at 20, and the high square wins.
        const Matrix3 camera = CameraLookAt(Point3(0, 0, 20), Point3(0, 0, 0), Point3(0, 1, 0));
        if (perspective)
            view.SetPerspective(camera, 1.0f);
        else
            view.SetOrthographic(camera, 10.0f);
        INode* low = Square(L"low", 0);
        INode* high = Square(L"high", 5);
        const IPoint2 centre(view.Width() / 2, view.Height() / 2);
        EXPECT_EQ(ip->PickNode(viewport, centre), high);
        RefuseNamed refuseHigh(L"high");
        EXPECT_EQ(ip->PickNode(viewport, centre, &refuseHigh), low);
        high->Hide(TRUE);
        EXPECT_EQ(ip->PickNode(viewport, centre), low);
        EXPECT_EQ(ip->PickNode(viewport, IPoint2(2, 2)), nullptr) << "beside both squares";
        // A handle that is no viewport window, here the test object's address, must give no node.
        EXPECT_EQ(ip->PickNode(reinterpret_cast<HWND>(this), centre), nullptr) << "no viewport";
        // Clearing the scene lets the next projection build its own pair of squares.
        HostApp::ResetScene();
    }
}
