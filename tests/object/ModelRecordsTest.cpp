/*
 * Tests how Tessmoor turns library models and scene nodes into model records. LoadLibraryModels
 * merges the listed objects of a text library scene into hidden nodes, renamed "<set> <model>", on
 * a layer of their own, reuses those nodes on later runs, and fills records, footprints and a map
 * from (set list, set, model) keys to record indices. AddModelFromNode, RefreshModelMesh and
 * SetDisplayMaterial are also checked directly. The fixture writes a library file per test,
 * installs a one-set configuration and a Tessmoor shown by a node. TearDown clears the scene, the
 * configuration and the file, so no test sees another's state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "fixtures/ModelShapes.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/ModelLibrary.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"
#include "win/win_system.h"

using namespace Cobblane;

namespace {

// A square of half-width r at z = 0, as a library scene object.
std::string SquareObject(const std::string& name, float r, const std::string& parent = "") {
    std::string s = "object " + name + "\n";
    // Only the collision proxy gets a parent line here, which puts "Rock_cbcollision" below
    // "Rock".
    if (!parent.empty()) s += "parent " + parent + "\n";
    // Corners go round the square in order, so faces 0 1 2 and 0 2 3 cover it without overlap;
    // e.g. r = 3 gives the vertex line "-3.000000 -3.000000 0", since std::to_string prints six
    // decimals.
    for (const char* corner : {"-1 -1", "1 -1", "1 1", "-1 1"}) {
        float x = 0, y = 0;
        std::sscanf(corner, "%f %f", &x, &y);
        s += "vertex " + std::to_string(x * r) + " " + std::to_string(y * r) + " 0\n";
    }
    return s + "face 0 1 2\nface 0 2 3\nend\n";
}

class ModelRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Message boxes are logged rather than shown; clearing the log lets each test assert on
        // its own boxes only.
        WinStandIn::ResetEventLog();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name make the file name unique, so tests run side by side don't
        // overwrite each other's library.
        libraryPath = "/tmp/cobblane_" + std::to_string(getpid()) + "_" + info->name() + ".max";
    }
    void TearDown() override {
        // An object shown by a node goes with the scene.
        if (obj && !objectNode) obj->DeleteThis();
        HostApp::ResetScene();
        // Without this, the set installed by MakeStones would still be configured in the next
        // test.
        PluginConfig::Get().librarySets.clear();
        std::remove(libraryPath.c_str());
    }

    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any Load reads it.
    void WriteLibrary(const std::string& text) { std::ofstream(libraryPath) << text; }

    // The set "Stones" of Rock (with a collision proxy below it) and Pebble,
    // and a scatter object shown by the node "Cobblane001" whose one group
    // uses the set.
    void MakeStones() {
        // "Unlisted" is in the file but not in the set, to prove a merge takes only listed models;
        // the proxy has half-width 3 so its radius tells it apart from Rock's.
        WriteLibrary("cobblane library scene 1\n" + SquareObject("Rock", 1.0f) +
                     SquareObject("Rock_cbcollision", 3.0f, "Rock") + SquareObject("Pebble", 0.5f) +
                     SquareObject("Unlisted", 2.0f));
        LibrarySet stones(L"Stones", Utf8ToWide(libraryPath), L"t.bmp", L"i.bmp");
        stones.AddModel(L"Rock");
        stones.AddModel(L"Pebble");
        // Replacing all sets makes "Stones" set index 0, the middle part of every library key the
        // tests expect; Rock is model 0 and Pebble model 1.
        PluginConfig::Get().librarySets = {stones};
        obj = new Tessmoor(false);
        objectNode = core->CreateObjectNode(obj);
        objectNode->SetName(L"Cobblane001");
        ModelSet& set = obj->groups[0]->modelSets[0][0];
        set.enabled = true;
    }

    std::vector<const Group*> Groups() const {
        std::vector<const Group*> list;
        // The pointers stay valid only while obj->groups is not changed.
        for (const GroupEntry& entry : obj->groups) list.push_back(entry.get());
        return list;
    }

    struct Run {
        bool ok = false;
        std::vector<ModelRecord> records;
        std::vector<DistributionLibrary::ModelFootprint> footprints;
        std::map<ModelKey, int32_t> modelMap;
    };
    // Each call starts with empty outputs, while the object's own state (layer, library slots)
    // carries over, which the reuse tests depend on.
    Run Load() {
        Run run;
        run.ok = obj->LoadLibraryModels(Groups(), run.records, run.footprints, run.modelMap);
        return run;
    }

    INode* NewMeshNode(const wchar_t* name, float r) {
        TriObject* tri = CreateNewTriObject();
        tri->mesh = fixtures::makeSquareMesh(r);
        INode* node = core->CreateObjectNode(tri);
        node->SetName(name);
        return node;
    }

    int CountNodes(INode* node) {
        // The root itself is not counted, so the result is the number of scene nodes.
        int n = node->IsRootNode() ? 0 : 1;
        for (int i = 0; i < node->NumberOfChildren(); ++i) n += CountNodes(node->GetChildNode(i));
        return n;
    }

    Interface* core = GetCOREInterface();
    ILayerManager* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    std::string libraryPath;
    Tessmoor* obj = nullptr;
    INode* objectNode = nullptr;
};

}  // namespace

// A user node also named "Rock" checks that merging renames the library copy instead of clashing
// with or touching it.
TEST_F(ModelRecordsTest, FirstRunMergesHiddenRenamedNodesOntoTheObjectsLayerAndLeavesTheUsersRock) {
    MakeStones();
    obj->generation.options.useCollisionObjects = true;
    INode* usersRock = NewMeshNode(L"Rock", 7.0f);
    ILayer* defaultLayer = usersRock->GetLayer();

    const Run run = Load();
    ASSERT_TRUE(run.ok);

    // The layer is named after the node showing the object plus " - loaded models".
    ILayer* layer = layers->GetLayer(L"Cobblane001 - loaded models");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(obj->models.objectLayer, layer);
    INode* rock = core->GetINodeByName(L"Stones Rock");
    INode* proxy = core->GetINodeByName(L"Stones Rock_cbcollision");
    INode* pebble = core->GetINodeByName(L"Stones Pebble");
    for (INode* node : {rock, proxy, pebble}) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->IsHidden()) << node->GetName();
        EXPECT_EQ(node->GetLayer(), layer) << node->GetName();
    }
    EXPECT_NE(rock, usersRock);
    EXPECT_EQ(std::wstring(usersRock->GetName()), L"Rock") << "the user's node keeps its name";
    EXPECT_FALSE(usersRock->IsHidden());
    EXPECT_EQ(usersRock->GetLayer(), defaultLayer);
    // Nothing the load built may reference the user's node.
    EXPECT_FALSE(usersRock->HasDependents());
    EXPECT_EQ(core->GetINodeByName(L"Unlisted"), nullptr) << "a merge brings only what was asked";

    // Records in list order; the proxy's mesh is Rock's collision mesh.
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_EQ(run.records[0].node, rock);
    EXPECT_EQ(run.records[0].name, L"Rock");
    EXPECT_TRUE(run.records[0].fromLibrary);
    EXPECT_EQ(run.records[0].libraryIndex, 0);
    // With collision objects on, the radius comes from the proxy: half-width 3 gives 3·√2 ≈ 4.243,
    // not Rock's own 1·√2.
    EXPECT_NEAR(run.records[0].radius, 3.0 * std::sqrt(2.0), 1e-5);
    // Vertex 2 is corner (1, 1) of Rock's half-width-1 square, so x is 1; the proxy's mesh would
    // give 3.
    EXPECT_EQ(run.records[0].mesh.getVert(2).x, 1.0f) << "the display mesh is the model's own";
    EXPECT_EQ(run.records[1].node, pebble);
    EXPECT_NEAR(run.records[1].radius, 0.5 * std::sqrt(2.0), 1e-5);
    ASSERT_EQ(run.footprints.size(), 2u);
    // Keys are (set list, set, model) and values are record indices: Rock → 0, Pebble → 1.
    const std::map<ModelKey, int32_t> expectedMap = {{{0, 0, 0}, 0}, {{0, 0, 1}, 1}};
    EXPECT_EQ(run.modelMap, expectedMap);

    // Library slots in order of first insertion: proxy, Rock, Pebble.
    const std::map<ModelKey, int32_t> expectedSlots = {
        {{0, 0, -1}, 0}, {{0, 0, 0}, 1}, {{0, 0, 1}, 2}};
    // The proxy is inserted first and keeps model index -1, so it holds slot 0 ahead of Rock and
    // Pebble.
    EXPECT_EQ(obj->models.libraryMap, expectedSlots);
    EXPECT_EQ(obj->GetLibraryNode(0), proxy);
    EXPECT_EQ(obj->GetLibraryNode(1), rock);
    EXPECT_EQ(obj->GetLibraryNode(2), pebble);
    EXPECT_TRUE(WinStandIn::MessageBoxes().empty());

    // The object takes its library nodes with it, never the user's.
    core->DeleteNode(objectNode);
    // Cleared so TearDown does not delete an object the scene already removed with its node.
    obj = nullptr;
    EXPECT_EQ(core->GetINodeByName(L"Stones Rock"), nullptr);
    EXPECT_EQ(core->GetINodeByName(L"Rock"), usersRock);
}

TEST_F(ModelRecordsTest, SecondRunReusesTheHiddenNodesAndMergesNothing) {
    MakeStones();
    const Run first = Load();
    ASSERT_TRUE(first.ok);
    // Counting the whole tree and the object's references before the second run shows the reuse
    // adds neither nodes nor references.
    const int nodes = CountNodes(core->GetRootNode());
    const int references = obj->NumRefs();

    const Run second = Load();
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(CountNodes(core->GetRootNode()), nodes) << "nothing merged";
    EXPECT_EQ(obj->NumRefs(), references);
    // Reused from the end of the set's list backwards.
    ASSERT_EQ(second.records.size(), 2u);
    EXPECT_EQ(second.records[0].node, first.records[1].node);
    EXPECT_EQ(second.records[1].node, first.records[0].node);
    // Because the records are reversed, the keys swap too: Rock now maps to record 1 and Pebble to
    // record 0.
    const std::map<ModelKey, int32_t> expectedMap = {{{0, 0, 0}, 1}, {{0, 0, 1}, 0}};
    EXPECT_EQ(second.modelMap, expectedMap);

    // A library node the user deleted is merged again into its old slot.
    core->DeleteNode(core->GetINodeByName(L"Stones Pebble"));
    const Run third = Load();
    INode* pebble = core->GetINodeByName(L"Stones Pebble");
    ASSERT_NE(pebble, nullptr);
    // The re-merged Pebble goes back into slot 2 instead of taking a new one.
    EXPECT_EQ(obj->models.libraryMap.at(ModelKey{0, 0, 1}), 2);
    EXPECT_EQ(obj->GetLibraryNode(2), pebble);
    ASSERT_EQ(third.records.size(), 2u);
    EXPECT_EQ(third.records[1].node, pebble);
}

TEST_F(ModelRecordsTest, OnlyModelsOfEnabledUnfrozenGroupsWithAWeightAreLoaded) {
    MakeStones();
    Group& group = *obj->groups[0];
    struct Case {
        const char* name;
        bool groupEnabled, frozen, setEnabled;
        float setProbability;
        bool pebbleEnabled;
        float pebbleProbability;
        size_t records;
    } cases[] = {
        {"all used", true, false, true, 0.5f, true, 0.5f, 2},
        {"group disabled", false, false, true, 0.5f, true, 0.5f, 0},
        {"group frozen", true, true, true, 0.5f, true, 0.5f, 0},
        {"set disabled", true, false, false, 0.5f, true, 0.5f, 0},
        {"set weight 0", true, false, true, 0.0f, true, 0.5f, 0},
        {"model disabled", true, false, true, 0.5f, false, 0.5f, 1},
        {"model weight 0", true, false, true, 0.5f, true, 0.0f, 1},
    };
    // Every case sets all six switches, so no case depends on what the previous one left behind;
    // the hidden nodes merged by earlier cases stay in the scene.
    for (const Case& c : cases) {
        group.enabled = c.groupEnabled;
        group.frozen = c.frozen;
        ModelSet& set = group.modelSets[0][0];
        set.enabled = c.setEnabled;
        set.probability = c.setProbability;
        // Model 1 is Pebble, the second model added to the set in MakeStones.
        set.models[1].enabled = c.pebbleEnabled;
        set.models[1].probability = c.pebbleProbability;
        const Run run = Load();
        EXPECT_EQ(run.records.size(), c.records) << c.name;
        // A run counts as successful only when at least one record was made.
        EXPECT_EQ(run.ok, c.records > 0) << c.name;
    }
}

TEST_F(ModelRecordsTest, GroupsWithShorterListsThanTheFirstAreSkippedWhereTheyEnd) {
    MakeStones();
    // The first group knows a second set the configuration lacks; the second
    // group, from an older scene, has no library set at all and a short model list.
    obj->groups[0]->modelSets[0].push_back(ModelSet(L"Gone", L"", L""));
    // "Gone" is enabled but not in the configuration.
    obj->groups[0]->modelSets[0][1].enabled = true;
    obj->groups[0]->modelSets[0][1].models.resize(1);
    // Pebble is left on only in group 2, whose list is cut to one model, so no group that reaches
    // index 1 uses it.
    obj->groups[0]->modelSets[0][0].models[1].enabled = false;
    obj->AddGroup();
    // Group 1 has an empty library list, like a group from a scene saved before any set existed.
    obj->groups[1]->modelSets[0].clear();
    obj->AddGroup();
    obj->groups[2]->modelSets[0][0].enabled = true;
    obj->groups[2]->modelSets[0][0].models.resize(1);
    NewMeshNode(L"Tree", 1.0f);
    obj->groups[0]->modelSets[1].push_back(ModelSet(L"Selection", L"", L""));
    obj->groups[0]->modelSets[1][0].enabled = true;
    // Set list 1 names scene nodes rather than library models; "No such node" has no node to
    // match.
    obj->groups[0]->modelSets[1][0].models.push_back(ModelEntry{true, 0.5f, L"Tree"});
    obj->groups[0]->modelSets[1][0].models.push_back(ModelEntry{true, 0.5f, L"No such node"});

    const Run run = Load();
    ASSERT_TRUE(run.ok);
    // Rock from the library, Pebble used by no group long enough to have it,
    // then Tree from the named selection.
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_EQ(run.records[0].name, L"Rock");
    EXPECT_EQ(run.records[1].name, L"Tree");
    EXPECT_EQ(run.records[1].libraryIndex, -1);
    EXPECT_FALSE(run.records[1].fromLibrary);
    // Tree is model 0 of set 0 in set list 1, so its key is {1, 0, 0} and it maps to record 1,
    // after Rock.
    EXPECT_EQ(run.modelMap.at(ModelKey{1, 0, 0}), 1);
    EXPECT_TRUE(WinStandIn::MessageBoxes().empty()) << "a name without a node adds nothing";
}

TEST_F(ModelRecordsTest, CollisionProxyMatrix) {
    // This object has no node showing it, so TearDown deletes it.
    obj = new Tessmoor(false);
    enum Proxy { None, WithMesh, WithoutMesh };
    struct Case {
        const char* name;
        bool option;
        Proxy proxy;
        bool modelHasMesh;
        bool added;
        double radius;
        int displayVerts;
    } cases[] = {
        {"option off: proxy never looked up", false, WithMesh, true, true, 1.0, 4},
        {"proxy gives the collision mesh", true, WithMesh, true, true, 3.0, 4},
        {"no proxy: the model's own mesh", true, None, true, true, 1.0, 4},
        {"proxy without a mesh is not found", true, WithoutMesh, true, true, 1.0, 4},
        {"proxy without the model's mesh", true, WithMesh, false, true, 3.0, 0},
        {"nothing usable", true, None, false, false, 0.0, 0},
        {"option off, no model mesh", false, WithMesh, false, false, 0.0, 0},
    };
    for (const Case& c : cases) {
        // Each case rebuilds "Bush" and its proxy, so the scene is cleared first to keep names
        // from clashing.
        HostApp::ResetScene();
        WinStandIn::ResetEventLog();
        obj->generation.options.useCollisionObjects = c.option;
        INode* model =
            c.modelHasMesh ? NewMeshNode(L"Bush", 1.0f) : core->CreateObjectNode(nullptr);
        model->SetName(L"Bush");
        if (c.proxy == WithMesh) NewMeshNode(L"Bush_cbcollision", 3.0f);
        if (c.proxy == WithoutMesh) core->CreateObjectNode(nullptr)->SetName(L"Bush_cbcollision");

        Run run;
        // 2, 4 and 7 become the record's key and "Shrub" its name, independent of the node's own
        // name.
        const bool added = obj->AddModelFromNode(model, 2, 4, 7, L"Shrub", run.records,
                                                 run.footprints, run.modelMap);
        ASSERT_EQ(added, c.added) << c.name;
        const auto boxes = WinStandIn::MessageBoxes();
        // A rejected model must leave all three outputs empty and raise exactly one warning.
        if (!c.added) {
            EXPECT_TRUE(run.records.empty() && run.footprints.empty() && run.modelMap.empty())
                << c.name;
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].caption, L"Warning");
            EXPECT_EQ(boxes[0].text,
                      L"Node Bush has no valid collision mesh. Model will be skipped.");
            continue;
        }
        EXPECT_TRUE(boxes.empty()) << c.name;
        ASSERT_EQ(run.records.size(), 1u) << c.name;
        const ModelRecord& record = run.records[0];
        EXPECT_EQ(record.node, model);
        EXPECT_EQ(record.name, L"Shrub");
        EXPECT_FALSE(record.fromLibrary);
        EXPECT_EQ(record.libraryIndex, -1);
        // Radius 3 means the proxy's square was used, 1 the model's own: e.g. 3·√2 ≈ 4.243.
        EXPECT_NEAR(record.radius, c.radius * std::sqrt(2.0), 1e-5) << c.name;
        // The footprint's outer radius is the record radius itself.
        EXPECT_NEAR(run.footprints[0].outerRadius, record.radius, 1e-12);
        // With a proxy but no model mesh the record is still added, with an empty display mesh.
        EXPECT_EQ(record.mesh.getNumVerts(), c.displayVerts) << c.name;
        EXPECT_EQ(run.modelMap.at(ModelKey{2, 4, 7}), 0);
    }
    Run run;
    // A null node is refused, checked only through the return value.
    EXPECT_FALSE(
        obj->AddModelFromNode(nullptr, 0, 0, 0, L"x", run.records, run.footprints, run.modelMap));
}

TEST_F(ModelRecordsTest, BrokenOrMissingLibraryFilesBringNothingAndNoMessage) {
    const struct {
        const char* name;
        std::string text;
        size_t records;
    } cases[] = {
        {"missing file", "", 0},
        {"wrong header", "cobblane library scene 2\n" + SquareObject("Rock", 1.0f), 0},
        {"face past the vertices",
         "cobblane library scene 1\nobject Rock\nvertex 0 0 0\nface 0 1 2\nend\n", 0},
        {"not a number", "cobblane library scene 1\nobject Rock\nvertex 0 x 0\nend\n", 0},
        {"no end", "cobblane library scene 1\nobject Rock\nvertex 0 0 0\n", 0},
        {"stops at the broken line",
         "cobblane library scene 1\n" + SquareObject("Rock", 1.0f) + "bogus\n" +
             SquareObject("Pebble", 1.0f),
         1},
    };
    for (const auto& c : cases) {
        // Clearing the scene first removes the previous case's object node before MakeStones
        // builds a new one.
        HostApp::ResetScene();
        MakeStones();
        // This case removes the file rather than writing an empty one.
        if (std::string(c.name) == "missing file")
            std::remove(libraryPath.c_str());
        else
            WriteLibrary(c.text);
        const Run run = Load();
        EXPECT_EQ(run.records.size(), c.records) << c.name;
        // Unreadable or broken libraries fail silently: no message box in any case.
        EXPECT_TRUE(WinStandIn::MessageBoxes().empty()) << c.name;
    }
}

TEST_F(ModelRecordsTest, ALayerWithoutPropertiesOrAFailedRequestLoadsNothingOfTheSet) {
    MakeStones();
    // Each host switch is turned back off before the next step, so only one failure is active per
    // Load and the last Load can succeed.
    HostApp::FailLayerProperties(true);
    EXPECT_FALSE(Load().ok);
    HostApp::FailLayerProperties(false);
    HostApp::FailXRefRequests(true);
    EXPECT_FALSE(Load().ok);
    HostApp::FailXRefRequests(false);
    // Neither failed run may leave a merged node behind.
    EXPECT_EQ(core->GetINodeByName(L"Stones Rock"), nullptr);
    EXPECT_TRUE(Load().ok);
}

TEST_F(ModelRecordsTest, TheLayerIsNamedAfterTheLastSelectedNodeShowingTheObject) {
    MakeStones();
    INode* instance = core->CreateObjectNode(obj);
    instance->SetName(L"Instance");
    core->SelectNode(NewMeshNode(L"Other", 1.0f));
    // "Instance" is the last selected node that shows the object; "Last", selected after it, shows
    // another object.
    core->SelectNode(instance, 0);
    core->SelectNode(NewMeshNode(L"Last", 1.0f), 0);
    Load();
    EXPECT_NE(layers->GetLayer(L"Instance - loaded models"), nullptr);
}

TEST_F(ModelRecordsTest, RefreshModelMeshRereadsTheNodeAndGivesFacesTheRecordsMaterialId) {
    obj = new Tessmoor(false);
    INode* tree = NewMeshNode(L"Tree", 1.0f);
    INode* empty = core->CreateObjectNode(nullptr);
    // Records are made by hand here, without any library load.
    obj->models.records.resize(3);
    obj->SetModelNode(1, tree);
    obj->SetModelNode(2, empty);
    obj->models.records[2].mesh = fixtures::makeSquareMesh(1.0f);

    obj->RefreshModelMesh(1);
    const Mesh& mesh = obj->models.records[1].mesh;
    ASSERT_EQ(mesh.getNumFaces(), 2);
    // Each face gets the record's index as its material ID, here 1.
    for (int f = 0; f < 2; ++f) EXPECT_EQ(mesh.getFace(f).getMatID(), 1);
    obj->RefreshModelMesh(2);
    // Record 2 had a square mesh, so this checks the refresh replaces it rather than keeping it.
    EXPECT_EQ(obj->models.records[2].mesh.getNumVerts(), 0) << "a node without a mesh empties it";
    obj->RefreshModelMesh(7);
    // Indices outside the three records are passed too; nothing is checked after them.
    obj->RefreshModelMesh(-1);

    // The node's mesh changes to nine vertices so a refresh is visible in the record.
    static_cast<TriObject*>(tree->GetObjectRef())->mesh.setNumVerts(9);
    obj->generation.busy = true;
    obj->RefreshModelMesh(1);
    // While the object is busy the record keeps its old four-vertex mesh.
    EXPECT_EQ(obj->models.records[1].mesh.getNumVerts(), 4) << "nothing while busy";
    obj->generation.busy = false;
    obj->RefreshModelMesh(1);
    EXPECT_EQ(obj->models.records[1].mesh.getNumVerts(), 9);
    // The refresh does not leave the busy flag set.
    EXPECT_FALSE(obj->generation.busy);
}

TEST_F(ModelRecordsTest, DisplayMaterialTakesTheNodesMaterialOrItsWireColour) {
    obj = new Tessmoor(false);
    INode* painted = NewMeshNode(L"Painted", 1.0f);
    StdMat* paint = NewDefaultStdMat();
    painted->SetMtl(paint);
    INode* wired = NewMeshNode(L"Wired", 1.0f);
    // The colour reads as 0x00BBGGRR: red 0x00 → 0, green 0x80 → 128/255, blue 0xFF → 1, matching
    // the diffuse expected below.
    wired->SetWireColor(0x00FF8000);
    obj->models.records.resize(3);
    obj->SetModelNode(0, painted);
    obj->SetModelNode(1, wired);
    MultiMtl* display = obj->models.displayMaterial;
    // One sub-material per record: index 0 has a material, 1 only a wire colour, 2 no node at all.
    display->SetNumSubMtls(3);
    for (int i = 0; i < 3; ++i) obj->SetDisplayMaterial(i);
    EXPECT_EQ(display->GetSubMtl(0), paint);
    auto* wire = dynamic_cast<StdMat*>(display->GetSubMtl(1));
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->GetDiffuse(0), Color(0.0f, 128.0f / 255.0f, 1.0f));
    auto* plain = dynamic_cast<StdMat*>(display->GetSubMtl(2));
    ASSERT_NE(plain, nullptr);
    StdMat* fresh = NewDefaultStdMat();
    // A record without a node gets a material with the default diffuse, compared against a fresh
    // default.
    EXPECT_EQ(plain->GetDiffuse(0), fresh->GetDiffuse(0));
    fresh->DeleteThis();
    // An index past the three sub-materials does not grow the multi-material.
    obj->SetDisplayMaterial(3);
    EXPECT_EQ(display->NumSubMtls(), 3);
}

TEST_F(ModelRecordsTest, EverySampleLibrarySetMergesEachOfItsModels) {
    PluginConfig& config = PluginConfig::Get();
    ASSERT_TRUE(ScanModelLibrary(config, Utf8ToWide(COBBLANE_SOURCE_DIR "/install/models/")));
    ASSERT_FALSE(config.librarySets.empty());
    obj = new Tessmoor(false);
    objectNode = core->CreateObjectNode(obj);
    objectNode->SetName(L"Cobblane001");
    // Below, set j of the group's first list is checked through key {0, j, k}, so it is taken to
    // be configuration set j.
    for (ModelSet& set : obj->groups[0]->modelSets[0]) set.enabled = true;
    obj->generation.options.useCollisionObjects = true;

    const Run run = Load();
    ASSERT_TRUE(run.ok);
    for (size_t j = 0; j < config.librarySets.size(); ++j) {
        const LibrarySet& set = config.librarySets[j];
        for (size_t k = 0; k < set.models.size(); ++k) {
            const std::wstring& model = set.models[k].first;
            // 12 is the length of "_cbcollision"; proxies make no record of their own, and a name
            // that is only the suffix is still checked.
            if (model.size() > 12 && model.substr(model.size() - 12) == L"_cbcollision") continue;
            const std::wstring merged = set.name + L" " + model;
            INode* node = core->GetINodeByName(merged.c_str());
            ASSERT_NE(node, nullptr) << WideToUtf8(merged);
            const auto key =
                run.modelMap.find(ModelKey{0, static_cast<int32_t>(j), static_cast<int32_t>(k)});
            ASSERT_NE(key, run.modelMap.end()) << WideToUtf8(merged);
            EXPECT_EQ(run.records[static_cast<size_t>(key->second)].node, node);
            EXPECT_GT(run.records[static_cast<size_t>(key->second)].mesh.getNumFaces(), 0);
        }
    }
    // Proxies are merged as nodes all the same when collision objects are on.
    EXPECT_NE(core->GetINodeByName(L"Rocks boulder01_cbcollision"), nullptr);
    EXPECT_TRUE(WinStandIn::MessageBoxes().empty());
}
