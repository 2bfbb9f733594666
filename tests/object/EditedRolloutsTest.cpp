// The scatter object driven through its rollouts as a user drives it:
// Generate with the progress dialog, export and conversion with the file
// dialog, the display percentage over repeated editing, and presets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ScriptedUser.h"
#include "TestModule.h"
#include "UserActions.h"
#include "host/host_app.h"
#include "host/host_ui.h"
#include "host/notify.h"
#include "host/viewports.h"
#include "object/ModuleResources.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "settings/Preset.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"
#include "win/file_dialogs.h"
#include "win/wide_text.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// A 40 x 40 square at z = 0 around the origin, as two triangles.
INode* Ground() {
    TriObject* tri = CreateNewTriObject();
    tri->mesh.setNumVerts(4);
    tri->mesh.setVert(0, -20.0f, -20.0f, 0.0f);
    tri->mesh.setVert(1, 20.0f, -20.0f, 0.0f);
    tri->mesh.setVert(2, 20.0f, 20.0f, 0.0f);
    tri->mesh.setVert(3, -20.0f, 20.0f, 0.0f);
    tri->mesh.setNumFaces(2);
    tri->mesh.getFace(0).setVerts(0, 1, 2);
    tri->mesh.getFace(1).setVerts(0, 2, 3);
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    node->SetName(L"Ground");
    return node;
}

class EditedRolloutsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWindowClasses(ModuleHandle()); }
    static void TearDownTestSuite() { UnregisterWindowClasses(ModuleHandle()); }

    void SetUp() override {
        HostApp::ResetScene();
        WinStandIn::ResetEventLog();
        WinStandIn::ClearFileDialogs();
        folder = std::filesystem::temp_directory_path() /
                 ("cobblane_edited_rollouts_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path library = folder / "stones.max";
        std::ofstream(library) << "cobblane library scene 1\nobject Rock\n"
                                  "vertex -0.5 -0.5 0\nvertex 0.5 -0.5 0\nvertex 0.5 0.5 0\n"
                                  "vertex -0.5 0.5 0\nface 0 1 2\nface 0 2 3\nend\n";
        LibrarySet stones(L"Stones", Utf8ToWide(library.string()), L"t.bmp", L"i.bmp");
        stones.AddModel(L"Rock");
        PluginConfig::Get().librarySets = {stones};

        object = new Tessmoor(false);
        node = GetCOREInterface()->CreateObjectNode(object);
        node->SetName(L"Cobblane001");
        Group& group = *object->groups[0];
        group.name = L"Rocks";
        group.modelSets[PreloadedSets][0].enabled = true;
        group.useLimit = false;
        group.minScale = group.maxScale = 1.0f;
        group.minDistance = group.maxDistance = 4.0f;
        object->ReplaceReference(Tessmoor::TARGET_REF, Ground());
        object->BeginEditParams(GetIObjParam(), 0, nullptr);
    }
    void TearDown() override {
        object->EndEditParams(GetIObjParam(), 0, nullptr);
        HostApp::ResetScene();
        PluginConfig::Get().librarySets.clear();
        PluginConfig::Get().presets.clear();
        WinStandIn::ClearFileDialogs();
        std::filesystem::remove_all(folder);
    }

    HWND Control(RolloutPage page, int id) { return GetDlgItem(object->rolloutPages[page], id); }
    std::wstring InFolder(const char* name) { return Utf8ToWide((folder / name).string()); }
    // Generate pressed in its rollout; the user takes the result with OK.
    void GenerateFromTheRollout() {
        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        Driver::Click(Control(kGeneratePage, 1038));
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }
    // Clicks a button whose command opens a file dialog; the user chooses
    // the path, or cancels when it is empty.
    void ClickAndChoose(RolloutPage page, int id, const std::wstring& path) {
        Driver::ScriptedUser user;
        if (path.empty())
            user.CancelFile();
        else
            user.ChooseFile(path);
        Driver::Click(Control(page, id));
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }

    std::filesystem::path folder;
    Tessmoor* object = nullptr;
    INode* node = nullptr;
};

size_t Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

}  // namespace

TEST_F(EditedRolloutsTest, GenerateExportAndConvertFromTheRollouts) {
    Driver::Click(Control(kGeneratePage, 1081));  // sphere approximation
    Driver::Click(Control(kGeneratePage, 1082));  // single thread
    ISpinnerControl* tryLimit = GetISpinner(Control(kGeneratePage, 1114));
    tryLimit->SetValue(300, TRUE);
    ReleaseISpinner(tryLimit);
    GenerateFromTheRollout();
    const GenerationOptions options = object->GetGenerationOptions();
    EXPECT_FALSE(options.convexHull);
    EXPECT_FALSE(options.multithread);
    EXPECT_EQ(options.tryLimit, 300);
    const size_t samples = object->groups[0]->samples.size();
    ASSERT_GT(samples, 10u);

    ASSERT_TRUE(Driver::ClickRollupTitle(object->rolloutPages[kExportPage]));  // added closed
    ClickAndChoose(kExportPage, 1041, L"");
    EXPECT_FALSE(std::filesystem::exists(folder / "matrices.txt")) << "cancelled";
    ClickAndChoose(kExportPage, 1041, InFolder("matrices"));
    EXPECT_EQ(Lines(folder / "matrices.txt"), samples) << "one line per sample";

    // Grouped by models, the copies become one mesh for the one model.
    Driver::Click(Control(kExportPage, 1108));
    WinStandIn::ResetEventLog();
    Driver::Click(Control(kExportPage, 1039));
    EXPECT_TRUE(object->exporting.groupByInstances);
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::NodeCreated), 1u);
}

// The host switches its command panel when the conversion makes nodes: it
// ends the edit and begins it again, which must touch no rollout meanwhile.
TEST_F(EditedRolloutsTest, ConvertingToInstancesKeepsTheRolloutsThroughTheHostsEditCalls) {
    {
        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        Driver::Click(Control(kGeneratePage, 1038));
        ASSERT_TRUE(user.Finished()) << user.Pending();
    }
    ASSERT_FALSE(object->groups[0]->samples.empty());
    const RolloutPages pages = object->rolloutPages;
    struct Panel {
        Tessmoor* object;
        size_t created = 0;
        std::vector<size_t> pagesShown;
    } panel{object, 0, {}};
    const NOTIFYPROC switchPanel = [](void* param, NotifyInfo*) {
        auto* p = static_cast<Panel*>(param);
        ++p->created;
        p->object->EndEditParams(GetIObjParam(), 0, nullptr);
        p->pagesShown.push_back(HostApp::RollupPages().size());
        p->object->BeginEditParams(GetIObjParam(), 0, nullptr);
        p->pagesShown.push_back(HostApp::RollupPages().size());
    };
    ASSERT_TRUE(RegisterNotification(switchPanel, &panel, NOTIFY_NODE_CREATED));
    ASSERT_TRUE(Driver::ClickRollupTitle(object->rolloutPages[kExportPage]));  // added closed
    Driver::Click(Control(kExportPage, 1040));
    UnRegisterNotification(switchPanel, &panel, NOTIFY_NODE_CREATED);

    EXPECT_EQ(panel.created, object->groups[0]->samples.size());
    EXPECT_EQ(panel.pagesShown, std::vector<size_t>(2 * panel.created, 11u));
    EXPECT_EQ(object->rolloutPages, pages) << "the same pages, never closed and opened again";
    EXPECT_FALSE(object->editBusy);
}

TEST_F(EditedRolloutsTest, TheDisplayPercentageSurvivesEditingAgainAndAgain) {
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    object->BuildMesh(0);  // names the placeholder shapes
    // 29 % is stored as a float a little under 0.29.
    object->SetDisplayOptions(false, -1, true, static_cast<float>(29 * 0.01));
    const float stored = object->display.displayFraction;
    for (int cycle = 0; cycle < 5; ++cycle) {
        object->BeginEditParams(GetIObjParam(), 0, nullptr);
        object->EndEditParams(GetIObjParam(), 0, nullptr);
    }
    EXPECT_EQ(object->display.displayFraction, stored);
    object->BeginEditParams(GetIObjParam(), 0, nullptr);
    ASSERT_TRUE(Driver::ClickRollupTitle(object->rolloutPages[kDisplayPage]));  // added closed
    Driver::Click(Control(kDisplayPage, 1075));
    EXPECT_TRUE(object->display.usePlaceholders);
    ASSERT_TRUE(Driver::Select(Control(kDisplayPage, 1001), L"Plane"));
    EXPECT_EQ(object->display.placeholderIndex, 1);
}

TEST_F(EditedRolloutsTest, PresetsSavedLoadedAndAppliedFromTheRollout) {
    ClickAndChoose(kPresetsPage, 1010, InFolder("Forest"));
    ASSERT_TRUE(std::filesystem::exists(folder / "Forest.xml"));
    object->groups[0]->name = L"Renamed";

    ClickAndChoose(kPresetsPage, 1070, InFolder("Forest.xml"));
    ASSERT_EQ(object->groups.size(), 1u);
    EXPECT_EQ(object->groups[0]->name, L"Rocks");

    // A configuration preset picked from the list replaces the groups and
    // shows its options in the Generate rollout.
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    Preset meadow;
    meadow.name = L"meadow.xml";
    meadow.groups.push_back(std::make_unique<Group>());
    meadow.groups.back()->name = L"Meadow";
    meadow.convexHull = false;
    PluginConfig::Get().presets.push_back(std::move(meadow));
    object->BeginEditParams(GetIObjParam(), 0, nullptr);
    ASSERT_TRUE(Driver::Select(Control(kPresetsPage, 1001), L"meadow.xml"));
    EXPECT_EQ(object->presetIndex, 0);
    ASSERT_EQ(object->groups.size(), 1u);
    EXPECT_EQ(object->groups[0]->name, L"Meadow");
    EXPECT_EQ(SendMessageW(Control(kGeneratePage, 1081), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A group made active shows in Active Group Parameters before anything is
// stored into it: once the last group is removed the controls show none, and
// the group that comes next keeps its own settings when a row is clicked.
TEST_F(EditedRolloutsTest, TheGroupAfterTheLastOneIsRemovedKeepsItsOwnSettings) {
    // An empty configuration preset, listed when the rollouts open.
    object->EndEditParams(GetIObjParam(), 0, nullptr);
    Preset empty;
    empty.name = L"empty.xml";
    PluginConfig::Get().presets.push_back(std::move(empty));
    object->BeginEditParams(GetIObjParam(), 0, nullptr);

    WinStandIn::WindowState groupsPage;
    ASSERT_TRUE(WinStandIn::ReadWindow(object->rolloutPages[kGroupsPage], groupsPage));
    // The list, then the buttons Add, Copy, Up, Down and Remove.
    const std::vector<HWND>& children = groupsPage.children;
    HWND list = children.at(0), add = children.at(1), copy = children.at(2),
         remove = children.at(5);
    auto title = [&] {
        wchar_t text[64] = {};
        GetDlgItemTextW(object->rolloutPages[kParametersPage], 1072, text, 64);
        return std::wstring(text);
    };
    auto type = [&](int edit, const wchar_t* value) {
        ASSERT_TRUE(
            Driver::Type(Control(kParametersPage, edit), std::wstring(12, L'\b') + value + L"\r"));
    };
    const std::unique_ptr<Group> defaults = object->NewGroup();
    struct Case {
        const char* name;
        std::function<void()> emptyTheList;
        HWND makeGroup;
    };
    const Case cases[] = {
        {"Remove, then Add", [&] { Driver::Click(remove); }, add},
        {"Remove, then Copy into the empty list", [&] { Driver::Click(remove); }, copy},
        {"an empty preset, then Add",
         [&] { Driver::Select(Control(kPresetsPage, 1001), L"empty.xml"); }, add},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(object->groups.size(), 1u);
        type(1490, L"5");
        type(1493, L"999");
        c.emptyTheList();
        ASSERT_TRUE(object->groups.empty());
        EXPECT_EQ(title(), L"") << "no group is shown";
        EXPECT_FALSE(IsWindowEnabled(Control(kParametersPage, 1061))) << "nor can be edited";

        ASSERT_TRUE(Driver::Click(c.makeGroup));
        ASSERT_EQ(object->groups.size(), 1u);
        EXPECT_EQ(title(), object->groups[0]->name) << "the new group is shown";
        EXPECT_TRUE(IsWindowEnabled(Control(kParametersPage, 1061)));
        ASSERT_TRUE(Driver::ClickAt(list, {60, 2 + 5}));
        const Group& made = *object->groups[0];
        EXPECT_EQ(made.minScale, defaults->minScale);
        EXPECT_EQ(made.seed, defaults->seed);
    }
}

// Generate commits the pending deletion and ends the delete tool that runs:
// what the user then drags, clicks or paints over deletes nothing and
// records no step, and the tool started again deletes what it is used on.
TEST_F(EditedRolloutsTest, GenerateEndsTheRunningDeleteTool) {
    // Rocks one unit high, so that a click meets their tops above the ground.
    std::ofstream(folder / "stones.max")
        << "cobblane library scene 1\nobject Rock\n"
           "vertex -0.5 -0.5 0\nvertex 0.5 -0.5 0\nvertex 0.5 0.5 0\nvertex -0.5 0.5 0\n"
           "vertex -0.5 -0.5 1\nvertex 0.5 -0.5 1\nvertex 0.5 0.5 1\nvertex -0.5 0.5 1\n"
           "face 0 2 1\nface 0 3 2\nface 4 5 6\nface 4 6 7\nface 0 1 5\nface 0 5 4\n"
           "face 1 2 6\nface 1 6 5\nface 2 3 7\nface 2 7 6\nface 3 0 4\nface 3 4 7\nend\n";
    // A Top viewport 64 units across, over the ground.
    static const HWND viewport = HostApp::CreateViewport(L"Top");
    HostApp::ViewportView(viewport).SetSize(640, 480);
    HostApp::ViewportView(viewport).SetOrthographic(
        CameraLookAt(Point3(0, 0, 50), Point3(0, 0, 0), Point3(0, 1, 0)), 64.0f);
    object->BuildMesh(0);  // drawn once, as the host does: the tools take the time
    GenerateFromTheRollout();
    ASSERT_TRUE(Driver::ClickRollupTitle(object->rolloutPages[kModifyPage]));  // added closed
    HWND list = GetWindow(object->rolloutPages[kGroupsPage], GW_CHILD);

    // Where the top of the first copy shows.
    auto firstCopy = [&] {
        const auto t = object->groups[0]->samples.at(0).transform.row(3);
        const Point3 local(static_cast<float>(t.x), static_cast<float>(t.y),
                           static_cast<float>(t.z) + 1.0f);
        double x = 0, y = 0, depth = 0;
        HostApp::ViewportView(viewport).WorldToScreen(node->GetObjectTM(0).PointTransform(local), x,
                                                      y, depth);
        return IPoint2(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    };
    auto firstDeleted = [&] { return !object->IsSamplePresent(object->groups[0].id, 0); };
    struct Case {
        const char* name;
        int button;
        const wchar_t* text;
        std::function<void(IPoint2)> use;
    };
    const Case cases[] = {
        {"Delete Area", 1063, L"Delete Area",
         [&](IPoint2 at) {
             HostApp::ViewportDragPath(
                 viewport, {IPoint2(at.x - 10, at.y - 10), IPoint2(at.x + 10, at.y + 10)});
         }},
        {"Delete Model", 1066, L"Delete Model",
         [&](IPoint2 at) {
             HostApp::ViewportPress(viewport, at);
             HostApp::ViewportRelease(viewport, at);
         }},
        {"Delete Brush", 1067, L"Delete Brush",
         [&](IPoint2 at) {
             HostApp::ViewportDragPath(viewport, {at, IPoint2(at.x + 1, at.y)});
         }},
    };
    HWND undo = Control(kModifyPage, 1005);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND tool = Control(kModifyPage, c.button);
        ASSERT_TRUE(Driver::Click(tool));
        c.use(firstCopy());
        ASSERT_TRUE(firstDeleted());
        // The deletion froze the group; thawed, Generate fills it anew.
        ASSERT_TRUE(Driver::ClickAt(list, {35, 2 + 6}));
        ASSERT_FALSE(object->groups[0]->frozen);
        GenerateFromTheRollout();
        EXPECT_EQ(GetCOREInterface()->GetCommandMode(), nullptr) << "the tool ended";
        wchar_t text[32] = {};
        GetWindowTextW(tool, text, 32);
        EXPECT_STREQ(text, c.text);

        c.use(firstCopy());
        EXPECT_FALSE(firstDeleted());
        EXPECT_TRUE(object->deletion.undoStack.empty()) << "no step for what nobody sees";
        EXPECT_FALSE(IsWindowEnabled(undo));

        ASSERT_TRUE(Driver::Click(tool));
        const int before = object->CountGroupSamples(0);
        c.use(firstCopy());
        EXPECT_TRUE(firstDeleted()) << "the copy disappears";
        EXPECT_LT(object->CountGroupSamples(0), before);
        EXPECT_TRUE(IsWindowEnabled(undo));
        ASSERT_TRUE(Driver::Click(tool));  // "Finish"
        ASSERT_TRUE(Driver::Click(undo));
        ASSERT_FALSE(firstDeleted());
        ASSERT_FALSE(object->groups[0]->frozen);
    }
}
