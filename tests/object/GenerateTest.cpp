// The Generate command end to end: its refusals, a run through the real
// progress dialog with a scripted user, the result taken into the object,
// a cancelled run, and regeneration of deleted areas.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "ObjectFixtures.h"
#include "ScriptedUser.h"
#include "fixtures/SpacingCheck.h"
#include "host/host_app.h"
#include "host/scene_file.h"
#include "object/Conversion.h"
#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "settings/ModelLibrary.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"
#include "win/win_system.h"

using namespace Cobblane;

namespace {

// Used both as the groups' fixed minimum and maximum distance and as the bound the spacing checks
// hold generated samples to.
constexpr double kDistance = 2.0;

using Position = std::tuple<double, double, double>;

Position PositionOf(const DistributionLibrary::Sample& s) {
    // Row 3 of a sample's transform is its translation. The exact doubles are compared, so a
    // sample kept untouched keeps an identical position.
    const DistributionLibrary::Point3D p = s.transform.row(3);
    return {p.x, p.y, p.z};
}

std::multiset<Position> Positions(const Group& group) {
    // A multiset keeps duplicate positions and compares groups regardless of sample order.
    std::multiset<Position> positions;
    for (const DistributionLibrary::Sample& s : group.samples) positions.insert(PositionOf(s));
    return positions;
}

// A 40 x 40 square at z = 0 around the origin, as 8 x 8 quads.
TriObject* GroundObject() {
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    const int n = 8;
    mesh.setNumVerts((n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            mesh.setVert(y * (n + 1) + x, -20.0f + 5.0f * x, -20.0f + 5.0f * y, 0.0f);
    // 2 × 8 × 8 = 128 triangles, the count later expected in the distribution mesh.
    mesh.setNumFaces(2 * n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // a is the lower-left corner, b lower-right, c upper-right and d upper-left. For x = y
            // = 0 these are 0, 1, 10 and 9.
            const uint32_t a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            mesh.getFace(2 * (y * n + x)).setVerts(a, b, c);
            mesh.getFace(2 * (y * n + x) + 1).setVerts(a, c, d);
        }
    return tri;
}

// A light: no triangle mesh.
class LightObject : public Object {
public:
    // The light's Eval hands back the object itself, so the target offers no triangle mesh to
    // convert.
    SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

// Public, so that the refusal table's arrangements can build on it.
class GenerateTest : public ::testing::Test {
public:
    void SetUp() override {
        WinStandIn::ResetEventLog();
        libraryPath = "/tmp/cobblane_generate_" + std::to_string(getpid()) + ".max";
        // The file describes one object, Rock, a unit square of two faces at z = 0. The process id
        // keeps concurrent runs from sharing the file.
        std::ofstream(libraryPath) << "cobblane library scene 1\nobject Rock\n"
                                      "vertex -0.5 -0.5 0\nvertex 0.5 -0.5 0\nvertex 0.5 0.5 0\n"
                                      "vertex -0.5 0.5 0\nface 0 1 2\nface 0 2 3\nend\n";
        LibrarySet stones(L"Stones", Utf8ToWide(libraryPath), L"t.bmp", L"i.bmp");
        stones.AddModel(L"Rock");
        // The configuration then holds only this set, with Rock as its one model.
        PluginConfig::Get().librarySets = {stones};

        obj = new Tessmoor(false);
        objectNode = core->CreateObjectNode(obj);
        objectNode->SetName(L"Cobblane001");
        // The fixture relies on a new object already having one group.
        Group& group = *obj->groups[0];
        group.name = L"Rocks";
        // The first preloaded set is the Stones library here; its Rock is what a plain run
        // scatters.
        group.modelSets[PreloadedSets][0].enabled = true;
        group.useLimit = false;
        group.minScale = group.maxScale = 1.0f;
        // Equal bounds give every sample scale 1 and the exact spacing kDistance, which the
        // spacing checks then test.
        group.minDistance = group.maxDistance = static_cast<float>(kDistance);
        // One thread and a bounded number of tries keep each run short.
        obj->generation.options.multithread = false;
        obj->generation.options.convexHull = false;
        obj->generation.options.tryLimit = 300;
    }
    void TearDown() override {
        HostApp::ResetScene();
        PluginConfig::Get().librarySets.clear();
        // TearDown also runs between the cases of table tests, before SetUp builds the next
        // fixture.
        std::remove(libraryPath.c_str());
    }

    INode* AddGround() {
        ground = core->CreateObjectNode(GroundObject());
        ground->SetName(L"Ground");
        // Samples are placed on the ground's mesh once it is the object's target reference.
        obj->ReplaceReference(Tessmoor::TARGET_REF, ground);
        return ground;
    }

    // Generate through the dialog, the user pressing OK once it is enabled.
    void GenerateAndTakeIt(bool onlyDeletedAreas) {
        Driver::ScriptedUser user;
        // The script must be set up before Generate, because Generate returns only after the
        // dialog is closed. OK is pressed once the run has enabled it.
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        obj->Generate(onlyDeletedAreas);
        EXPECT_TRUE(user.Finished()) << user.Pending();
        // Taking the result must also drop the job and clear the busy flag, or the next Generate
        // would do nothing.
        EXPECT_EQ(obj->generation.job, nullptr);
        EXPECT_FALSE(obj->generation.busy);
    }

    ILayerManager* Layers() {
        return static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    }
    // A layer holding one box model.
    void NewLayer(const wchar_t* layer, const wchar_t* model) {
        TriObject* tri = CreateNewTriObject();
        tri->mesh = UnitBox();
        INode* node = core->CreateObjectNode(tri);
        node->SetName(model);
        Layers()->CreateLayer(layer)->AddToLayer(node);
    }
    // Enables the group with only this layer set and model chosen, as the
    // Select Models dialog leaves it.
    static void Choose(Group& group, const std::wstring& layer, const std::wstring& model) {
        group.enabled = true;
        group.useLimit = true;
        group.limit = 40;
        group.minScale = group.maxScale = 1.0f;
        group.minDistance = group.maxDistance = static_cast<float>(kDistance);
        // Every other layer set and model is disabled, so a run can draw only this one model, with
        // probability 1.
        for (ModelSet& set : group.modelSets[LayerObjects]) {
            set.enabled = set.name == layer;
            set.probability = 1.0f;
            for (ModelEntry& entry : set.models) entry.enabled = set.enabled && entry.name == model;
        }
    }

    Interface* core = GetCOREInterface();
    std::string libraryPath;
    Tessmoor* obj = nullptr;
    INode* objectNode = nullptr;
    INode* ground = nullptr;
};

void ExpectPermutation(const Group& group) {
    std::vector<int32_t> order = group.displayOrder;
    // Sorting turns a valid order into 0, 1, …, n - 1. For example {2, 0, 1} becomes {0, 1, 2},
    // while {0, 0, 2} fails at index 1.
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order.size(), group.samples.size());
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], static_cast<int32_t>(i));
}

}  // namespace

TEST_F(GenerateTest, RefusalsShowTheirMessageAndStartNothing) {
    const std::wstring tooSmall =
        L" has too small Model Scale. Please increase the scale and restart generating process.";
    struct Case {
        const char* name;
        std::function<void(GenerateTest&)> arrange;
        std::wstring caption, text;
    };
    const Case cases[] = {
        {"no target", [](GenerateTest&) {}, L"Error",
         L"No target mesh selected. Generating cancelled."},
        {"no group",
         [](GenerateTest& t) {
             t.AddGround();
             t.obj->groups.clear();
         },
         L"Error", L"There are no model groups. Generating cancelled."},
        // Only the first offending group is named; a disabled or frozen group
        // with no scale does not count.
        {"scale too small",
         [](GenerateTest& t) {
             t.AddGround();
             t.obj->groups[0]->minScale = 0.0f;
             // After the swap the groups run Frozen, Rocks, Second. The frozen zero-scale group is
             // passed over and Rocks is named, not Second.
             Group* frozen = t.obj->AddGroup();
             frozen->name = L"Frozen";
             frozen->frozen = true;
             frozen->maxScale = 0.0f;
             Group* second = t.obj->AddGroup();
             second->name = L"Second";
             second->maxScale = 1e-7f;
             std::swap(t.obj->groups[0], t.obj->groups[1]);
         },
         L"Incorrect Parameters", L"Group \"Rocks\"" + tooSmall},
        {"no enabled model",
         [](GenerateTest& t) {
             t.AddGround();
             t.obj->groups[0]->modelSets[PreloadedSets][0].enabled = false;
         },
         L"Error", L"No models selected. Generating cancelled."},
        // A frozen group keeps its samples: nothing is loaded for it.
        {"only frozen groups",
         [](GenerateTest& t) {
             t.AddGround();
             t.obj->groups[0]->frozen = true;
             // Frozen and with zero scale: the scale check passes over it, but with no other group
             // nothing is left to load, so the models message appears.
             t.obj->groups[0]->minScale = 0.0f;
         },
         L"Error", L"No models selected. Generating cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture. The test's own TearDown still runs once at the
        // end.
        TearDown();
        SetUp();
        c.arrange(*this);
        // Three samples per group make any clearing or refilling by a refused run visible.
        for (const GroupEntry& entry : obj->groups) entry->samples.resize(3);
        obj->Generate(false);
        const auto boxes = WinStandIn::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
        EXPECT_FALSE(obj->generation.busy);
        EXPECT_EQ(obj->generation.job, nullptr);
        EXPECT_FALSE(obj->generation.hasResult);
        for (const GroupEntry& entry : obj->groups) EXPECT_EQ(entry->samples.size(), 3u);
    }

    // While a generation runs, Generate does nothing at all.
    TearDown();
    SetUp();
    // With busy set by hand, Generate must show no box and create no job.
    obj->generation.busy = true;
    obj->Generate(false);
    EXPECT_TRUE(WinStandIn::MessageBoxes().empty());
    EXPECT_EQ(obj->generation.job, nullptr);
}

TEST_F(GenerateTest, DistributionMeshIsTheTargetsMeshInObjectSpace) {
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    mesh.setNumVerts(4);
    mesh.setVert(0, 0, 0, 0);
    mesh.setVert(1, 2, 0, 0);
    mesh.setVert(2, 0, 3, 1);
    mesh.setVert(3, 2, 0, 0);
    mesh.setNumFaces(2);
    mesh.getFace(0).setVerts(0, 1, 2);
    // Vertex 3 equals vertex 1, so this face has area 0 and a zero normal.
    mesh.getFace(1).setVerts(0, 1, 3);  // two equal corners
    ground = core->CreateObjectNode(tri);
    // The node stands at x = 100, yet boxMax.x is 2, so the mesh is taken in the target's object
    // space.
    ground->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
    obj->ReplaceReference(Tessmoor::TARGET_REF, ground);

    DistributionLibrary::Mesh out;
    obj->BuildDistributionMesh(out);
    ASSERT_EQ(out.vertices.size(), 4u);
    ASSERT_EQ(out.triangles.size(), 2u);
    EXPECT_EQ(out.vertices[2].z, 1.0);
    // Face 0 has edges (2, 0, 0) and (0, 3, 1). Their cross product (0, -2, 6) has length √40,
    // giving area ½√40 and normal y = -2/√40 = -1/√10.
    EXPECT_DOUBLE_EQ(out.triangles[0].area, 0.5 * std::sqrt(40.0));
    EXPECT_NEAR(out.triangles[0].normal.y, -1.0 / std::sqrt(10.0), 1e-12);
    EXPECT_TRUE(out.triangles[0].enabled);
    EXPECT_EQ(out.triangles[1].area, 0.0);
    EXPECT_EQ(out.triangles[1].normal.x, 0.0);
    EXPECT_EQ(out.triangles[1].normal.y, 0.0);
    EXPECT_EQ(out.triangles[1].normal.z, 0.0);
    EXPECT_EQ(out.boxMin.x, 0.0);
    EXPECT_EQ(out.boxMax.x, 2.0);
    EXPECT_EQ(out.boxMax.y, 3.0);
    EXPECT_EQ(out.boxMax.z, 1.0);

    // A target without a triangle mesh gives an empty mesh.
    obj->ReplaceReference(Tessmoor::TARGET_REF, core->CreateObjectNode(new LightObject));
    // The same out mesh is reused, so the empty result also shows that building the mesh clears
    // the earlier contents.
    obj->BuildDistributionMesh(out);
    EXPECT_TRUE(out.vertices.empty());
    EXPECT_TRUE(out.triangles.empty());
}

// A rotated, scaled target with an object offset; the object's node stands
// elsewhere. A frozen group keeps its samples, whose model becomes record 0.
TEST_F(GenerateTest, OkTakesTheRunAndStandsTheObjectOnTheTarget) {
    AddGround();
    Matrix3 targetTM = ScaleMatrix(Point3(2.0f, 1.5f, 0.5f));
    PreRotateMatrix(targetTM, QFromAngAxis(0.7f, Point3(0, 0, 1)));
    targetTM.Translate(Point3(10, -4, 3));
    ground->SetNodeTM(0, targetTM);
    // The object offset differs from the node transform, so the check below must use
    // ComputeObjectTM, not the node's own transform.
    ground->SetObjOffsetPos(Point3(3, -2, 1));
    ground->SetObjOffsetRot(QFromAngAxis(0.3f, Point3(1, 0, 0)));
    Matrix3 nodeTM = TransMatrix(Point3(5, 5, 5));
    PreRotateMatrix(nodeTM, QFromAngAxis(0.2f, Point3(0, 1, 0)));
    objectNode->SetNodeTM(0, nodeTM);

    // The object's own model 1 is used by the frozen group; model 0 by no one.
    INode* oldModel = core->CreateObjectNode(CreateNewTriObject());
    obj->models.records.resize(2);
    obj->models.footprints.resize(2);
    obj->models.records[1].radius = 0.5;
    obj->models.records[1].name = L"Old";
    // Record 0 is left without a name or node, and no sample refers to it.
    obj->SetModelNode(1, oldModel);
    Group* frozen = obj->AddGroup();
    frozen->frozen = true;
    frozen->samples.resize(2);
    for (DistributionLibrary::Sample& s : frozen->samples) s.model = 1;
    frozen->samples[0].transform.setRow(3, {-15, -15, 0});
    frozen->samples[1].transform.setRow(3, {15, 15, 0});
    // A non-identity order shows that a frozen group's display order survives the run.
    frozen->displayOrder = {1, 0};

    GenerateAndTakeIt(false);

    EXPECT_TRUE(obj->generation.hasResult);
    ASSERT_EQ(obj->groups.size(), 2u);
    const Group& rocks = *obj->groups[0];
    ASSERT_GT(rocks.samples.size(), 50u);
    ExpectPermutation(rocks);
    const fixtures::SpacingReport spacing = fixtures::checkSpacing(rocks.samples, kDistance);
    EXPECT_EQ(spacing.violations, 0u) << "closest pair at " << spacing.closest;
    for (const DistributionLibrary::Sample& s : rocks.samples) EXPECT_EQ(s.model, 1);
    // The frozen group's model 1 became record 0 once unused records were dropped, and the rock
    // took index 1.
    EXPECT_EQ(obj->groups[1]->samples[0].model, 0);
    EXPECT_EQ(obj->groups[1]->displayOrder, (std::vector<int32_t>{1, 0}));
    // The ground's 128 triangles, converted by the run.
    EXPECT_EQ(obj->generation.distributionMesh.triangles.size(), 128u);

    // Records: the frozen group's model first, then the library's rock, each
    // with its node referenced and its faces on its own sub-material.
    ASSERT_EQ(obj->models.records.size(), 2u);
    EXPECT_EQ(obj->models.records[0].name, L"Old");
    EXPECT_EQ(obj->GetModelNode(0), oldModel);
    INode* rock = obj->GetModelNode(1);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock, core->GetINodeByName(L"Stones Rock"));
    ASSERT_NE(obj->models.displayMaterial, nullptr);
    EXPECT_EQ(obj->models.displayMaterial->NumSubMtls(), 2);
    const Mesh& rockMesh = obj->models.records[1].mesh;
    ASSERT_GT(rockMesh.getNumFaces(), 0);
    // Each face's material ID is its record's index, matching sub-material 1 of the display
    // material.
    for (int f = 0; f < rockMesh.getNumFaces(); ++f) EXPECT_EQ(rockMesh.getFace(f).getMatID(), 1);

    // The content box holds every sample widened by its model's radius.
    const double radius = obj->models.records[1].radius;
    double minX = 1e8, maxY = -1e8;
    for (const GroupEntry& entry : obj->groups)
        for (const DistributionLibrary::Sample& s : entry->samples) {
            // Each sample widens the box by its model's radius times its scale. Both ends are
            // compared after conversion to float.
            const double r = obj->models.records[static_cast<size_t>(s.model)].radius * s.scale;
            minX = std::min(minX, s.transform.row(3).x - r);
            maxY = std::max(maxY, s.transform.row(3).y + r);
        }
    EXPECT_GT(radius, 0.0);
    EXPECT_EQ(obj->display.contentBox.pmin.x, static_cast<float>(minX));
    EXPECT_EQ(obj->display.contentBox.pmax.y, static_cast<float>(maxY));

    // The node hangs under the target, its object transform that of the target.
    EXPECT_EQ(objectNode->GetParentNode(), ground);
    EXPECT_EQ(objectNode->GetMtl(), obj->models.displayMaterial);
    const Matrix3 expected = ComputeObjectTM(ground);
    const Matrix3 actual = objectNode->GetObjectTM(0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-4) << i << "," << j;
}

TEST_F(GenerateTest, CancelChangesNothing) {
    AddGround();
    GenerateAndTakeIt(false);
    const std::multiset<Position> before = Positions(*obj->groups[0]);
    const std::vector<int32_t> order = obj->groups[0]->displayOrder;
    const size_t records = obj->models.records.size();
    // The distance and target offset change before the cancelled run, so taking any part of its
    // result would change positions or the node's offset.
    obj->groups[0]->minDistance = obj->groups[0]->maxDistance = 4.0f;
    ground->SetObjOffsetPos(Point3(0, 0, 7));

    Driver::ScriptedUser user;
    // Cancel is pressed without waiting for OK to be enabled, which may interrupt the run.
    user.OnDialog(120).Click(IDCANCEL);
    obj->Generate(false);
    EXPECT_TRUE(user.Finished()) << user.Pending();

    EXPECT_EQ(obj->generation.job, nullptr);
    EXPECT_FALSE(obj->generation.busy);
    EXPECT_EQ(Positions(*obj->groups[0]), before);
    EXPECT_EQ(obj->groups[0]->displayOrder, order);
    EXPECT_EQ(obj->models.records.size(), records);
    EXPECT_EQ(obj->generation.distributionMesh.triangles.size(), 128u);
    // The node still has the offset from the first run, not the target's new z = 7.
    EXPECT_EQ(objectNode->GetObjOffsetPos().z, 0.0f);
}

// Generate, delete the left half, undo, delete it again, commit and fill only
// the emptied triangles.
TEST_F(GenerateTest, RegenerateFillsOnlyTheDeletedArea) {
    AddGround();
    GenerateAndTakeIt(false);
    Group& rocks = *obj->groups[0];
    const size_t generated = rocks.samples.size();
    ASSERT_GT(generated, 50u);

    // Everything left of x = 0 in the world, seen from above.
    SelectionVolume left;
    left.orthographic = true;
    left.origin = Point3(0, 0, 100);
    left.direction = Point3(0, 0, -1);
    // Each plane is given as a point and a normal.
    left.planes.push_back({Point3(0, 0, 0), Point3(-1, 0, 0)});

    // Deleting samples must be started with BeginSampleDeletion.
    ASSERT_TRUE(obj->BeginSampleDeletion());
    ASSERT_TRUE(obj->DeleteSamplesInVolume(left));
    const int remaining = obj->CountGroupSamples(0);
    EXPECT_GT(remaining, 10);
    // A margin of 10 on both sides shows that the volume split the square and did not take all or
    // none.
    EXPECT_LT(remaining, static_cast<int>(generated) - 10);
    ASSERT_TRUE(obj->UndoLastDeletion());
    // Undo brings the group back to its full count, and deleting again with the same volume
    // removes exactly the same number.
    EXPECT_EQ(obj->CountGroupSamples(0), static_cast<int>(generated));
    ASSERT_TRUE(obj->DeleteSamplesInVolume(left));
    ASSERT_EQ(obj->CountGroupSamples(0), remaining);

    ASSERT_TRUE(obj->CommitDeletions());
    std::set<int32_t> emptied;
    // deletedTriangles is keyed by the index of a triangle emptied by the commit.
    for (const auto& entry : obj->deletion.deletedTriangles) emptied.insert(entry.first);
    ASSERT_FALSE(emptied.empty());
    const std::multiset<Position> kept = Positions(*obj->groups[0]);
    ASSERT_EQ(kept.size(), static_cast<size_t>(remaining));
    // Deleting froze the group; the user thaws it to have it filled again.
    ASSERT_TRUE(obj->SetGroupFrozen(0, false));

    GenerateAndTakeIt(true);

    const Group& result = *obj->groups[0];
    ExpectPermutation(result);
    std::multiset<Position> stillThere;
    size_t added = 0;
    for (const DistributionLibrary::Sample& s : result.samples) {
        // A sample at a kept position counts as old. Every other sample must sit on an emptied
        // triangle.
        if (kept.count(PositionOf(s)) != 0) {
            stillThere.insert(PositionOf(s));
            continue;
        }
        ++added;
        EXPECT_EQ(emptied.count(s.triangle), 1u) << "a new sample on triangle " << s.triangle;
    }
    EXPECT_EQ(stillThere, kept);
    EXPECT_GT(added, 10u);
    const fixtures::SpacingReport spacing = fixtures::checkSpacing(result.samples, kDistance);
    EXPECT_EQ(spacing.violations, 0u) << "closest pair at " << spacing.closest;
    // Filling the deleted area uses up the record of emptied triangles.
    EXPECT_TRUE(obj->deletion.deletedTriangles.empty());
}

// The models of one object, each named once: the records, and the meshes
// Convert to Mesh makes by model.
void ExpectOneRecordAndMeshPerModel(Tessmoor& obj, const std::set<std::wstring>& models,
                                    const std::string& when) {
    std::multiset<std::wstring> recorded;
    for (const ModelRecord& record : obj.models.records) recorded.insert(record.name);
    // Comparing multisets catches a duplicate record of the same model as well as a missing one.
    EXPECT_EQ(recorded, std::multiset<std::wstring>(models.begin(), models.end())) << when;
    for (const GroupEntry& entry : obj.groups)
        for (const DistributionLibrary::Sample& s : entry->samples)
            ASSERT_TRUE(s.model >= 0 && static_cast<size_t>(s.model) < obj.models.records.size())
                << when << ": a sample names model " << s.model;
    std::vector<ConvertedMesh> meshes;
    ASSERT_TRUE(obj.BuildConvertedMeshes(meshes, false, true, L"Scatter", 0)) << when;
    std::multiset<std::wstring> names;
    for (const ConvertedMesh& m : meshes) names.insert(m.name);
    // One mesh per model, with no two meshes of the same name.
    EXPECT_EQ(names.size(), models.size()) << when;
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()).size(), names.size())
        << when << ": two meshes of one name";
}

TEST_F(GenerateTest, RegeneratingKeepsOneRecordPerModel) {
    AddGround();
    GenerateAndTakeIt(false);
    ExpectOneRecordAndMeshPerModel(*obj, {L"Rock"}, "after Generate");

    // Two strips of the square emptied and refilled, one after the other.
    for (const float edge : {-10.0f, 10.0f}) {
        SelectionVolume strip;
        strip.orthographic = true;
        strip.origin = Point3(0, 0, 100);
        strip.direction = Point3(0, 0, -1);
        strip.planes.push_back({Point3(edge, 0, 0), Point3(-1, 0, 0)});
        const std::string when = "after regenerating left of x = " + std::to_string(edge);
        ASSERT_TRUE(obj->BeginSampleDeletion());
        ASSERT_TRUE(obj->DeleteSamplesInVolume(strip));
        ASSERT_TRUE(obj->CommitDeletions());
        ASSERT_TRUE(obj->SetGroupFrozen(0, false));
        const size_t before = obj->groups[0]->samples.size();
        GenerateAndTakeIt(true);
        // Each refill must add samples, so a run that placed nothing does not pass the checks
        // below.
        ASSERT_GT(obj->groups[0]->samples.size(), before) << when;
        ExpectOneRecordAndMeshPerModel(*obj, {L"Rock"}, when);
        const fixtures::SpacingReport spacing =
            fixtures::checkSpacing(obj->groups[0]->samples, kDistance);
        EXPECT_EQ(spacing.violations, 0u) << when << ": closest pair at " << spacing.closest;
    }
}

TEST_F(GenerateTest, AFrozenGroupSharesTheRecordOfAModelTheRunAlsoUses) {
    NewLayer(L"Rocks", L"Boulder");
    AddGround();
    // The group lists the new layer only after a refresh, so Choose has a set to enable.
    obj->RefreshAllModelSources();
    Choose(*obj->groups[0], L"Rocks", L"Boulder");
    // Only the layer model Boulder can be drawn.
    obj->groups[0]->modelSets[PreloadedSets][0].enabled = false;
    GenerateAndTakeIt(false);
    ASSERT_GT(obj->groups[0]->samples.size(), 0u);
    const std::multiset<Position> frozen = Positions(*obj->groups[0]);

    ASSERT_TRUE(obj->SetGroupFrozen(0, true));
    Group& second = *obj->AddGroup();
    obj->RefreshAllModelSources();
    Choose(second, L"Rocks", L"Boulder");
    second.modelSets[PreloadedSets][0].enabled = false;
    // A different seed gives the second group a run of its own.
    second.seed = 5;
    GenerateAndTakeIt(false);
    // Running twice checks that a repeated run does not add a second Boulder record beside the
    // frozen group's.
    GenerateAndTakeIt(false);

    EXPECT_EQ(Positions(*obj->groups[0]), frozen);
    EXPECT_GT(obj->groups[1]->samples.size(), 0u);
    ExpectOneRecordAndMeshPerModel(*obj, {L"Boulder"}, "after two runs beside a frozen group");
    for (const GroupEntry& entry : obj->groups)
        for (const DistributionLibrary::Sample& s : entry->samples) ASSERT_EQ(s.model, 0);
}

// Groups that came to list the scene's layers in different orders: each copy
// must be a model its own group chose, whatever the first group's order.
TEST_F(GenerateTest, EveryGroupScattersOnlyTheModelsItChose) {
    struct Case {
        const char* name;
        // Leaves the groups to generate in the object it returns, the first
        // choosing layer Trees (Pine), the second layer Rocks (Boulder).
        std::function<Tessmoor*(GenerateTest&)> arrange;
    };
    const std::string presetPath =
        ::testing::TempDir() + "cobblane_two_layers_" + std::to_string(getpid()) + ".xml";
    const Case cases[] = {
        // A preset lists only the sets its groups choose.
        {"preset",
         [&](GenerateTest& t) {
             std::ofstream(presetPath)
                 << "<preset>\n"
                    "<group name=\"Forest\"><minScale>1</minScale><maxScale>1</maxScale>"
                    "<minDistance>2</minDistance><maxDistance>2</maxDistance>"
                    "<limit use=\"true\">40</limit><models>"
                    "<set type=\"Layer objects\" name=\"Trees\" probability=\"1\">"
                    "<model name=\"Pine\" probability=\"1\"/></set></models></group>\n"
                    "<group name=\"Stones\"><minScale>1</minScale><maxScale>1</maxScale>"
                    "<minDistance>2</minDistance><maxDistance>2</maxDistance>"
                    "<limit use=\"true\">40</limit><models>"
                    "<set type=\"Layer objects\" name=\"Rocks\" probability=\"1\">"
                    "<model name=\"Boulder\" probability=\"1\"/></set></models></group>\n"
                    "</preset>\n";
             EXPECT_TRUE(t.obj->LoadPresetFile(Utf8ToWide(presetPath)));
             return t.obj;
         }},
        // The first group knew the layers before Trees was renamed Forest; the
        // second was added after the rename.
        {"rename",
         [](GenerateTest& t) {
             t.obj->RefreshAllModelSources();
             t.Layers()->GetLayer(L"Trees")->SetName(L"Forest");
             t.obj->AddGroup();
             t.obj->RefreshAllModelSources();
             t.Choose(*t.obj->groups[0], L"Forest", L"Pine");
             t.Choose(*t.obj->groups[1], L"Rocks", L"Boulder");
             return t.obj;
         }},
        // An older scene whose groups were saved with the layers in
        // different orders.
        {"older scene",
         [](GenerateTest& t) {
             t.obj->AddGroup();
             for (int g = 0; g < 2; ++g) {
                 auto& layers = t.obj->groups[static_cast<size_t>(g)]->modelSets[LayerObjects];
                 for (const wchar_t* name : {L"Trees", L"Rocks"}) {
                     // Each group gets a Trees set with Pine and a Rocks set with Boulder. All are
                     // disabled here, and the model entry is built as enabled, probability, name.
                     ModelSet& set = layers.emplace_back(name, L"t", L"i");
                     set.enabled = false;
                     set.models.push_back({false, 0.5f, name == std::wstring(L"Trees")
                                                            ? L"Pine" : L"Boulder"});
                 }
                 // Only the second group lists Rocks first, so the two groups index their layer
                 // sets differently.
                 if (g == 1) std::swap(layers[0], layers[1]);
             }
             t.Choose(*t.obj->groups[0], L"Trees", L"Pine");
             t.Choose(*t.obj->groups[1], L"Rocks", L"Boulder");
             // A save and load round trip creates a second object from the saved chunks. It gets a
             // node, the ground as target, and a copy of the fixture's run options.
             HostApp::ChunkSave save;
             EXPECT_EQ(t.obj->Save(&save), IO_OK);
             auto* loaded = new Tessmoor(true);
             HostApp::ChunkLoad load(save.Bytes());
             EXPECT_EQ(loaded->Load(&load), IO_OK);
             t.core->CreateObjectNode(loaded)->SetName(L"Cobblane002");
             loaded->ReplaceReference(Tessmoor::TARGET_REF, t.ground);
             loaded->generation.options = t.obj->generation.options;
             return loaded;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddGround();
        // The library group of the fixture stands aside.
        obj->groups[0]->modelSets[PreloadedSets][0].enabled = false;
        NewLayer(L"Trees", L"Pine");
        NewLayer(L"Rocks", L"Boulder");
        Tessmoor* generated = c.arrange(*this);
        // Every arrangement must leave exactly two groups, whichever object it returns.
        ASSERT_EQ(generated->groups.size(), 2u);

        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        generated->Generate(false);
        ASSERT_TRUE(user.Finished()) << user.Pending();

        const std::wstring chosen[] = {L"Pine", L"Boulder"};
        for (size_t g = 0; g < 2; ++g) {
            const Group& group = *generated->groups[g];
            EXPECT_FALSE(group.samples.empty()) << "group " << g;
            size_t strangers = 0;
            for (const DistributionLibrary::Sample& s : group.samples) {
                const auto& records = generated->models.records;
                const INode* node = s.model >= 0 && static_cast<size_t>(s.model) < records.size()
                                        ? records[static_cast<size_t>(s.model)].node
                                        : nullptr;
                // A sample counts as a stranger when its model index is out of range, when its
                // record has no node, or when that node's name is not the model its group chose.
                strangers += !node || node->GetName() != chosen[g];
            }
            EXPECT_EQ(strangers, 0u) << "copies of group " << g << " that are not "
                                     << WideToUtf8(chosen[g]);
        }
    }
    std::remove(presetPath.c_str());
}

// The hidden library nodes the object merged stay its own, whatever its model
// records hold after the run: no group is offered them as scene models.
TEST_F(GenerateTest, MergedLibraryNodesAreNeverOfferedAsSceneModels) {
    struct Case {
        const char* name;
        // Runs Generate once or more, merging the Stones library's Rock.
        std::function<void(GenerateTest&)> run;
    };
    const Case cases[] = {
        {"cancelled run",
         [](GenerateTest& t) {
             Driver::ScriptedUser user;
             user.OnDialog(120).Click(IDCANCEL);
             t.obj->Generate(false);
             EXPECT_TRUE(user.Finished()) << user.Pending();
             // The cancelled run takes no records, yet its merged node is still found in the scene
             // below.
             EXPECT_TRUE(t.obj->models.records.empty());
         }},
        {"a later run without the library set",
         [](GenerateTest& t) {
             t.GenerateAndTakeIt(false);
             t.obj->RefreshAllModelSources();
             Group& group = *t.obj->groups[0];
             group.modelSets[PreloadedSets][0].enabled = false;
             Choose(group, L"Trees", L"Pine");
             t.GenerateAndTakeIt(false);
             // The second run drops the library record, leaving only the layer model Pine.
             ASSERT_EQ(t.obj->models.records.size(), 1u);
             EXPECT_FALSE(t.obj->models.records[0].fromLibrary);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddGround();
        NewLayer(L"Trees", L"Pine");
        c.run(*this);
        INode* merged = core->GetINodeByName(L"Stones Rock");
        ASSERT_NE(merged, nullptr);
        // The merged node is named after the set and model, and kept in a layer named after the
        // object node.
        ASSERT_EQ(std::wstring(merged->GetLayer()->GetName()), L"Cobblane001 - loaded models");

        obj->AddGroup();
        obj->RefreshAllModelSources();
        // Every source type from NamedSelections on is checked, in every group, including the one
        // just added and refreshed.
        for (const GroupEntry& entry : obj->groups)
            for (int s = NamedSelections; s < kSourceTypeCount; ++s)
                for (const ModelSet& set : entry->modelSets[static_cast<size_t>(s)])
                    for (const ModelEntry& model : set.models)
                        EXPECT_NE(model.name, L"Stones Rock") << "offered in " << WideToUtf8(set.name);
        EXPECT_FALSE(obj->IsEligibleModelNode(merged, objectNode));
    }
}

std::multiset<std::wstring> SceneNames(INode* node) {
    std::multiset<std::wstring> names;
    // The root is skipped because it has no scene name, and a multiset keeps repeated names so
    // that a duplicate node shows.
    if (!node->IsRootNode()) names.insert(node->GetName());
    for (int i = 0; i < node->NumberOfChildren(); ++i) {
        const auto below = SceneNames(node->GetChildNode(i));
        names.insert(below.begin(), below.end());
    }
    return names;
}

// The library's Rock (radius 0.71) brings its collision proxy (radius 2.12)
// as its child. A copy of the object's node keeps the proxy for its own
// Rock, and deleting the copy leaves the scene as it was before.
TEST_F(GenerateTest, ACloneKeepsItsLibraryProxiesAndTakesThemAlongWhenDeleted) {
    // The second object is parented to Rock and spans 3 × 3. Its half diagonal, 1.5√2 ≈ 2.12,
    // becomes Rock's radius once collision objects are used.
    std::ofstream(libraryPath) << "cobblane library scene 1\nobject Rock\n"
                                  "vertex -0.5 -0.5 0\nvertex 0.5 -0.5 0\nvertex 0.5 0.5 0\n"
                                  "vertex -0.5 0.5 0\nface 0 1 2\nface 0 2 3\nend\n"
                                  "object Rock_cbcollision\nparent Rock\n"
                                  "vertex -1.5 -1.5 0\nvertex 1.5 -1.5 0\nvertex 1.5 1.5 0\n"
                                  "vertex -1.5 1.5 0\nface 0 1 2\nface 0 2 3\nend\n";
    AddGround();
    obj->generation.options.useCollisionObjects = true;
    // The distance of 5 is above the proxy's diameter of about 4.24.
    obj->groups[0]->minDistance = obj->groups[0]->maxDistance = 5.0f;
    GenerateAndTakeIt(false);
    ASSERT_EQ(obj->models.records.size(), 1u);
    const double radius = obj->models.records[0].radius;
    ASSERT_NEAR(radius, 1.5 * std::sqrt(2.0), 1e-6) << "the proxy's footprint";
    // The names are taken before cloning, so the final comparison shows that deleting the clone
    // removes whatever it added.
    const std::multiset<std::wstring> before = SceneNames(core->GetRootNode());

    INodeTab nodes;
    nodes.AppendNode(objectNode);
    INodeTab copies;
    // NODE_COPY gives the clone an object of its own, and copies receives the new node.
    ASSERT_TRUE(core->CloneNodes(nodes, Point3(), true, NODE_COPY, nullptr, &copies));
    ASSERT_EQ(copies.Count(), 1);
    auto* clone = dynamic_cast<Tessmoor*>(copies[0]->GetObjectRef());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, obj);
    {
        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        clone->Generate(false);
        ASSERT_TRUE(user.Finished()) << user.Pending();
    }
    ASSERT_EQ(clone->models.records.size(), 1u);
    ASSERT_NE(clone->models.records[0].node, obj->models.records[0].node);
    // The clone's separate Rock node still has the proxy's radius, not the bare square's 0.71.
    EXPECT_NEAR(clone->models.records[0].radius, radius, 1e-6) << "the clone's Rock lost its proxy";

    // Deleting the clone's node must also remove the nodes its run merged, leaving the same
    // multiset of names as before the copy.
    core->DeleteNode(copies[0], FALSE);
    EXPECT_EQ(SceneNames(core->GetRootNode()), before);
}
