#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestModule.h"
#include "host/host_app.h"
#include "host/host_ui.h"
#include "host/viewports.h"
#include "object/ModuleResources.h"
#include "object/Tessmoor.h"
#include "ui/DialogProcHolders.h"
#include "ui/PickNodeMode.h"
#include "win/win_system.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// A square target of two triangles, 10 units wide, centred at (x, 0, 0).
INode* Terrain(float x) {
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
    static void SetUpTestSuite() {
        RegisterWindowClasses(ModuleHandle());
        viewport = HostApp::CreateViewport(L"Top");
    }
    static void TearDownTestSuite() { UnregisterWindowClasses(ModuleHandle()); }
    void SetUp() override {
        HostApp::ResetScene();
        windows = WinStandIn::LiveWindows();
        cursors = HostApp::LiveCursors();
        interfaces = HostApp::LiveControlInterfaces();
        object = new Tessmoor(false);
        object->SetIconSize(10.0f);
        node = GetCOREInterface()->CreateObjectNode(object);
        // The icon covers pixels 470..570 by 190..290 in the orthographic view.
        node->SetNodeTM(0, TransMatrix(Point3(20, 0, 0)));
        object->BeginEditParams(GetIObjParam(), 0, nullptr);
    }
    void TearDown() override {
        if (theGroupDialogProc.GetScatterObject())
            object->EndEditParams(GetIObjParam(), 0, nullptr);
        EXPECT_EQ(GetCOREInterface()->GetCommandMode(), nullptr) << "a mode was left running";
        while (GetCOREInterface()->GetCommandMode()) GetCOREInterface()->PopCommandMode();
        HostApp::ResetScene();
        EXPECT_EQ(WinStandIn::LiveWindows(), windows);
        EXPECT_EQ(HostApp::LiveCursors(), cursors);
        EXPECT_EQ(HostApp::LiveControlInterfaces(), interfaces);
        EXPECT_TRUE(HostApp::Prompts().empty());
    }

    void StartPick() {
        GetPickNodeMode()->Proc().SetScatterObject(object);
        GetCOREInterface()->PushCommandMode(GetPickNodeMode());
    }

    static HWND viewport;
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
        INode* terrain = Terrain(-10.0f);
        object->SetTarget(nullptr);
        StartPick();
        EXPECT_EQ(HostApp::Prompts(), std::vector<std::wstring>{L"Pick target"});
        EXPECT_EQ(HostApp::LoadedCursorId(HostApp::ShownCursor()), 112);

        // The icon of the object's own node, then nothing at all.
        HostApp::ViewportPress(viewport, {520, 240});
        HostApp::ViewportRelease(viewport, {520, 240});
        HostApp::ViewportPress(viewport, {100, 20});
        EXPECT_EQ(ip->GetCommandMode(), GetPickNodeMode()) << "still picking";
        EXPECT_EQ(object->target.node, nullptr);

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
    HostApp::ViewportRightClick(viewport, {220, 240});
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    StartPick();
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    EXPECT_EQ(ip->GetCommandMode(), nullptr);
    EXPECT_EQ(GetPickNodeMode()->Proc().GetScatterObject(), nullptr);
    EXPECT_EQ(object->target.node, nullptr);

    // Another object's edit leaves the pick of this one alone.
    Tessmoor other(false);
    StartPick();
    LeavePickTargetMode(&other);
    EXPECT_EQ(ip->GetCommandMode(), GetPickNodeMode());
    ip->PopCommandMode();
}
