/*
 * Tests for turning a scatter object into meshes and instance nodes. The fixture gives the scatter
 * node a turned, moved transform, adds two model nodes A and B, and sets up three groups of
 * samples; each test then calls ConvertToMesh, ConvertToInstances or ConvertToType under chosen
 * export flags. The results are read back through the event log, which is cleared before a
 * conversion so that CreatedNodes sees only the nodes that conversion made. Two further tests
 * check that AppendMesh and MeshJoin give the same vertices, faces and map channels as the host's
 * CombineMeshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "host/host_app.h"
#include "host/mesh_combination.h"
#include "object/Conversion.h"
#include "object/NodeHelpers.h"
#include "object/SamplePlacement.h"
#include "object/Tessmoor.h"
#include "win/event_log.h"

using namespace Cobblane;

namespace {

using DistributionLibrary::Sample;

// n triangles over n + 2 vertices, fanned, with map channel 1 when uv is set.
TriObject* Fan(int n, bool uv) {
    // Vertex i sits at (i, i % 2, 0.5) and face i is (0, i + 1, i + 2), so for n = 2 the faces are
    // (0, 1, 2) and (0, 2, 3) over four vertices; A uses n = 1 (3 vertices, 1 face) and B uses n =
    // 2 (4 vertices, 2 faces), the sizes the tests count with.
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    mesh.setNumVerts(n + 2);
    for (int i = 0; i < n + 2; ++i) mesh.setVert(i, static_cast<float>(i), (i % 2) * 1.0f, 0.5f);
    mesh.setNumFaces(n);
    for (int i = 0; i < n; ++i) mesh.getFace(i).setVerts(0, i + 1, i + 2);
    if (uv) {
        // Channel 1 repeats the geometry's topology with its own vertices at u = 0.1 * i, so map
        // faces index the same numbers as geometric faces.
        mesh.setMapSupport(1);
        mesh.setNumMapVerts(1, n + 2);
        for (int i = 0; i < n + 2; ++i) mesh.mapVerts(1)[i] = Point3(0.1f * i, 0, 0);
        for (int i = 0; i < n; ++i) mesh.mapFaces(1)[i].setTVerts(0, i + 1, i + 2);
    }
    return tri;
}

// Compares all four rows, translation included, with a tolerance of 1e-4 per element, for
// transforms built from float products that need not match bit for bit.
bool Near(const Matrix3& a, const Matrix3& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-4f) return false;
    return true;
}

class ConversionTest : public ::testing::Test {
protected:
    // Model A (one triangle) and model B (two triangles, its pivot moved off
    // its object); groups G1 (A, B, A) and G2 (B, B) visible, G3 (A) hidden;
    // the scatter node "Scatter" turned and moved.
    void SetUp() override {
        object = new Tessmoor(false);
        scatter = core->CreateObjectNode(object);
        scatter->SetName(L"Scatter");
        // A turn of 0.5 radians about Z plus a move to (10, 20, 30) makes the scatter node's
        // transform differ from the identity, so the tests can see that created nodes take it
        // over.
        Matrix3 placement = RotateZMatrix(0.5f);
        placement.SetTrans(Point3(10, 20, 30));
        scatter->SetNodeTM(0, placement);

        a = core->CreateObjectNode(Fan(1, true));
        a->SetName(L"A");
        b = core->CreateObjectNode(Fan(2, false));
        b->SetName(L"B");
        // The offset makes B's object transform differ from its node transform, which the instance
        // test needs to see carried through.
        b->SetObjOffsetPos(Point3(1, 2, 0));
        b->SetObjOffsetRot(QuatFromZ(0.25f));
        // The records vector is sized before SetModelNode fills slots 0 and 1; RefreshModelMesh
        // then fills each record's mesh, the meshes the tests read back as model A and model B.
        object->models.records.resize(2);
        object->SetModelNode(0, a);
        object->SetModelNode(1, b);
        object->RefreshModelMesh(0);
        object->RefreshModelMesh(1);

        // Clearing first leaves the scatter with only the three groups added below.
        object->groups.clear();
        // The first argument of TurnedAt is the model index, as the expected lists below pair 0
        // with A and 1 with B; G3 is hidden, so no conversion counts its copy.
        AddGroup(L"G1", true, {TurnedAt(0, 1, 0, 0), TurnedAt(1, 2, 0, 0, 2), TurnedAt(0, 3, 0, 0)});
        AddGroup(L"G2", true, {TurnedAt(1, 4, 0, 0), TurnedAt(1, 5, 0, 0)});
        AddGroup(L"G3", false, {TurnedAt(0, 6, 0, 0)});
        // Clearing the log after SetUp's own node creations leaves CreatedNodes with only the
        // nodes a conversion makes.
        WinStandIn::ResetEventLog();
    }
    void TearDown() override { HostApp::ResetScene(); }

    // Only rows 0 and 1 are set, to the cosine and sine of a turn about Z; the Z row and the
    // translation stay as the constructed matrix holds them.
    static Matrix3 RotateZMatrix(float angle) {
        Matrix3 m;
        m.SetRow(0, Point3(std::cos(angle), std::sin(angle), 0));
        m.SetRow(1, Point3(-std::sin(angle), std::cos(angle), 0));
        return m;
    }
    // Quaternion of a turn about Z, with sin(angle / 2) on Z and the scalar cos(angle / 2) last,
    // so 0.25 turns B's pivot by 0.25 radians.
    static Quat QuatFromZ(float angle) {
        return Quat(0, 0, std::sin(angle / 2), std::cos(angle / 2));
    }

    // The group gets its name, visibility and samples before AdoptGroup hands it to the object.
    void AddGroup(const std::wstring& name, bool visible, std::vector<Sample> samples) {
        auto group = object->NewGroup();
        group->name = name;
        group->visible = visible;
        group->samples = std::move(samples);
        object->AdoptGroup(std::move(group));
    }

    // Resolves each NodeCreated event since the last log reset, in event order; a handle whose
    // node is no longer found is skipped.
    std::vector<INode*> CreatedNodes() {
        std::vector<INode*> nodes;
        for (const auto& e : WinStandIn::Events(WinStandIn::EventKind::NodeCreated))
            if (INode* node = core->GetINodeByHandle(e.node)) nodes.push_back(node);
        return nodes;
    }

    ILayerManager* Layers() {
        return static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    }

    Interface* core = GetCOREInterface();
    // Set in SetUp: object is the scatter node's object, and a and b are the nodes behind records
    // 0 and 1.
    Tessmoor* object = nullptr;
    INode* scatter = nullptr;
    INode* a = nullptr;
    INode* b = nullptr;
};

// Joining copies one at a time in linear time must give what the host's
// join gives, channel by channel, also when only some meshes have a channel.
TEST_F(ConversionTest, AppendingGivesTheHostsJoinInTheSameOrder) {
    // A's mesh has map channel 1 and B's has none.
    const Mesh& withUv = static_cast<TriObject*>(a->GetObjectRef())->mesh;
    const Mesh& plain = static_cast<TriObject*>(b->GetObjectRef())->mesh;
    // Starting with the plain mesh makes channel 1 appear only from the second copy, so both joins
    // must fill the map faces of the earlier copy in the same way.
    const std::vector<const Mesh*> order = {&plain, &withUv, &plain, &withUv, &withUv};
    Mesh joined, appended;
    for (size_t i = 0; i < order.size(); ++i) {
        const Matrix3 tm = SampleMatrix(TurnedAt(0, static_cast<double>(i), 1, 2, 1.5));
        // CombineMeshes takes joined as both output and first input, the host's in-place join,
        // while AppendMesh grows appended directly; each copy gets its own sample matrix.
        CombineMeshes(joined, joined, *order[i], nullptr, &tm);
        AppendMesh(appended, *order[i], &tm);
    }
    ASSERT_EQ(appended.getNumVerts(), joined.getNumVerts());
    ASSERT_EQ(appended.getNumFaces(), joined.getNumFaces());
    for (int i = 0; i < joined.getNumVerts(); ++i)
        EXPECT_EQ(appended.getVert(i), joined.getVert(i));
    for (int f = 0; f < joined.getNumFaces(); ++f)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(appended.getFace(f).v[k], joined.getFace(f).v[k]);
            // Map faces are compared for every face, the plain copies' included, so the fill each
            // join gives faces without the channel must agree.
            EXPECT_EQ(appended.mapFaces(1)[f].t[k], joined.mapFaces(1)[f].t[k]);
        }
    ASSERT_EQ(appended.getNumMapVerts(1), joined.getNumMapVerts(1));
    for (int i = 0; i < joined.getNumMapVerts(1); ++i)
        EXPECT_EQ(appended.mapVerts(1)[i], joined.mapVerts(1)[i]);
}

// Joining counted and sized once gives what appending copy by copy gives,
// channel by channel: a channel that starts on a later copy, copies without
// faces, a copy with more channels than the others, no copies at all.
TEST_F(ConversionTest, JoiningSizedOnceGivesWhatAppendingGives) {
    const Mesh& withUv = static_cast<TriObject*>(a->GetObjectRef())->mesh;
    const Mesh& plain = static_cast<TriObject*>(b->GetObjectRef())->mesh;
    const Mesh empty;
    // colours copies B and adds channel 0 with two vertices, every face using (1, 0, 1), plus
    // channel 3 with one vertex and its map faces left untouched, giving one copy more channels
    // than the others.
    Mesh colours = plain;
    colours.setMapSupport(0);
    colours.setNumMapVerts(0, 2);
    colours.mapVerts(0)[1] = Point3(1, 0.5f, 0.25f);
    for (int f = 0; f < colours.getNumFaces(); ++f) colours.mapFaces(0)[f].setTVerts(1, 0, 1);
    colours.setMapSupport(3);
    colours.setNumMapVerts(3, 1);
    struct Case {
        const char* name;
        std::vector<const Mesh*> parts;
    };
    const std::vector<Case> cases = {
        {"no copies", {}},
        {"one copy", {&withUv}},
        {"a channel from the second copy on", {&plain, &withUv, &plain, &withUv, &withUv}},
        {"empty copies between", {&empty, &plain, &empty, &withUv, &empty}},
        {"more channels on one copy", {&withUv, &colours, &plain, &colours, &withUv}},
        {"channels on the first copy only", {&colours, &plain, &plain}},
    };
    for (const Case& c : cases) {
        Mesh appended;
        MeshJoin join;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const Matrix3 tm = SampleMatrix(TurnedAt(0, static_cast<double>(i), 1, 2, 1.5));
            // Odd-indexed copies take a sample matrix and even ones none, so every case runs both
            // the transformed and the untransformed path.
            AppendMesh(appended, *c.parts[i], i % 2 ? &tm : nullptr);
            join.Add(*c.parts[i], i % 2 ? &tm : nullptr);
        }
        // Join runs once after all the Adds; with no copies both sides must stay empty, with equal
        // channel counts.
        const Mesh joined = join.Join();
        ASSERT_EQ(joined.getNumVerts(), appended.getNumVerts()) << c.name;
        ASSERT_EQ(joined.getNumFaces(), appended.getNumFaces()) << c.name;
        for (int i = 0; i < appended.getNumVerts(); ++i)
            EXPECT_EQ(joined.getVert(i), appended.getVert(i)) << c.name << " vertex " << i;
        for (int f = 0; f < appended.getNumFaces(); ++f) {
            const Face& x = joined.getFace(f);
            const Face& y = appended.getFace(f);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(x.v[k], y.v[k]) << c.name << " face " << f;
            EXPECT_EQ(x.getMatID(), y.getMatID()) << c.name << " face " << f;
            EXPECT_EQ(x.getSmGroup(), y.getSmGroup()) << c.name << " face " << f;
        }
        // The channel count must match before the loop, so a join that drops or adds a trailing
        // channel fails here.
        ASSERT_EQ(joined.getNumMaps(), appended.getNumMaps()) << c.name;
        for (int mp = 0; mp < appended.getNumMaps(); ++mp) {
            ASSERT_EQ(joined.mapSupport(mp), appended.mapSupport(mp)) << c.name << " channel " << mp;
            // A channel without support is compared only by its flag, not by its contents.
            if (!appended.mapSupport(mp)) continue;
            ASSERT_EQ(joined.getNumMapVerts(mp), appended.getNumMapVerts(mp))
                << c.name << " channel " << mp;
            for (int i = 0; i < appended.getNumMapVerts(mp); ++i)
                EXPECT_EQ(joined.mapVerts(mp)[i], appended.mapVerts(mp)[i])
                    << c.name << " channel " << mp << " vertex " << i;
            for (int f = 0; f < appended.getNumFaces(); ++f)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(joined.mapFaces(mp)[f].t[k], appended.mapFaces(mp)[f].t[k])
                        << c.name << " channel " << mp << " face " << f;
        }
    }
}

TEST_F(ConversionTest, MeshesPerGrouping) {
    struct Result {
        const wchar_t* name;
        int verts, faces;
    };
    // byGroup and byModel go to SetExportFlags; results lists the expected nodes in creation
    // order, with their names and sizes.
    struct Case {
        bool byGroup, byModel;
        std::vector<Result> results;
    };
    // A: 3 vertices, 1 face; B: 4 vertices, 2 faces.
    const Case cases[] = {
        {false, false, {{L"Mesh Scatter", 18, 8}}},
        {true, false, {{L"Mesh Scatter G1", 10, 4}, {L"Mesh Scatter G2", 8, 4}}},
        {false, true, {{L"Mesh Scatter A", 6, 2}, {L"Mesh Scatter B", 12, 6}}},
        {true,
         true,
         {{L"Mesh Scatter G1 A", 6, 2},
          {L"Mesh Scatter G1 B", 4, 2},
          {L"Mesh Scatter G2 B", 8, 4}}},
    };
    // With G3 hidden, the visible copies are A twice and B three times, giving 2 x 3 + 3 x 4 = 18
    // vertices and 2 x 1 + 3 x 2 = 8 faces for one mesh; G1 (A, B, A) gives 10 and 4, and no G2 A
    // mesh is expected because G2 has no A copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byGroup << c.byModel);
        // Each case clears the log so only its own nodes are checked; nodes from earlier cases
        // stay in the scene unseen.
        WinStandIn::ResetEventLog();
        object->SetExportFlags(c.byGroup, c.byModel);
        object->ConvertToMesh();
        const std::vector<INode*> nodes = CreatedNodes();
        ASSERT_EQ(nodes.size(), c.results.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_STREQ(nodes[i]->GetName(), c.results[i].name);
            const Mesh& mesh = static_cast<TriObject*>(nodes[i]->GetObjectRef())->mesh;
            EXPECT_EQ(mesh.getNumVerts(), c.results[i].verts);
            EXPECT_EQ(mesh.getNumFaces(), c.results[i].faces);
            // Every created node takes the scatter node's transform, since the copies' vertices
            // are placed in the scatter's own space.
            EXPECT_TRUE(nodes[i]->GetNodeTM(0) == scatter->GetNodeTM(0));
            EXPECT_EQ(nodes[i]->GetMtl(), object->models.displayMaterial);
        }
    }
    // The records' own meshes never take the copies.
    EXPECT_EQ(object->models.records[0].mesh.getNumVerts(), 3);
    EXPECT_EQ(object->models.records[1].mesh.getNumVerts(), 4);
}

// In one mesh the copies stand where the display shows them, in the order
// of the groups and, within a group, of the models; faces name their model's
// sub-material.
TEST_F(ConversionTest, JoinedCopiesKeepPlacementOrderAndMaterials) {
    // With neither flag set, one mesh holds every visible copy.
    object->SetExportFlags(false, false);
    object->ConvertToMesh();
    const std::vector<INode*> nodes = CreatedNodes();
    ASSERT_EQ(nodes.size(), 1u);
    const Mesh& mesh = static_cast<TriObject*>(nodes[0]->GetObjectRef())->mesh;
    const Mesh& modelA = object->models.records[0].mesh;
    const Mesh& modelB = object->models.records[1].mesh;
    // G1: A (sample 0), A (sample 2), B (sample 1); then G2: B, B.
    const std::vector<std::pair<const Mesh*, Sample>> expected = {
        {&modelA, TurnedAt(0, 1, 0, 0)},    {&modelA, TurnedAt(0, 3, 0, 0)}, {&modelB, TurnedAt(1, 2, 0, 0, 2)},
        {&modelB, TurnedAt(1, 4, 0, 0)},    {&modelB, TurnedAt(1, 5, 0, 0)}};
    // v and f walk the joined mesh as each expected copy is checked in turn; G1's copies come out
    // as A, A, B even though its samples are A, B, A, and each vertex is the record's vertex times
    // the sample matrix, with no scatter transform applied.
    int v = 0, f = 0;
    for (const auto& copy : expected) {
        const Matrix3 tm = SampleMatrix(copy.second);
        for (int i = 0; i < copy.first->getNumVerts(); ++i, ++v)
            EXPECT_EQ(mesh.getVert(v), copy.first->getVert(i) * tm) << v;
        for (int i = 0; i < copy.first->getNumFaces(); ++i, ++f)
            EXPECT_EQ(mesh.getFace(f).getMatID(), copy.second.model) << f;
    }
}

TEST_F(ConversionTest, PendingDeletionsAreCommittedFirst) {
    // Opens a deletion, marks G1's sample 1 (its B copy) as not kept and records it as one undo
    // step, the state a pending deletion leaves.
    object->BeginSampleDeletion();
    const GroupId g1 = object->groups[0].id;
    object->deletion.keepBits[g1][1] = false;
    UndoStep step;
    step.deletedSamples.emplace_back(g1, 1);
    object->deletion.undoStack.push_back(step);

    object->SetExportFlags(false, false);
    // The conversion commits the deletion first: G1 drops to two samples, the undo stack empties,
    // and the mesh has 18 - 4 = 14 vertices, one B copy fewer.
    object->ConvertToMesh();
    EXPECT_EQ(object->groups[0]->samples.size(), 2u);
    EXPECT_TRUE(object->deletion.undoStack.empty());
    const std::vector<INode*> nodes = CreatedNodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(static_cast<TriObject*>(nodes[0]->GetObjectRef())->mesh.getNumVerts(), 14);
}

TEST_F(ConversionTest, BusyObjectConvertsNothing) {
    // While generation.busy is set, BuildConvertedMeshes returns false and ConvertToMesh creates
    // no node; ConvertToType still returns a mesh object, one with no vertices, which the caller
    // must delete.
    object->generation.busy = true;
    std::vector<ConvertedMesh> meshes;
    EXPECT_FALSE(object->BuildConvertedMeshes(meshes, false, false, L"", 0));
    object->ConvertToMesh();
    EXPECT_TRUE(CreatedNodes().empty());
    Object* collapsed = object->ConvertToType(0, triObjectClassID());
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(static_cast<TriObject*>(collapsed)->mesh.getNumVerts(), 0);
    collapsed->DeleteThis();
}

TEST_F(ConversionTest, CollapseGivesOneMeshOfEveryCopy) {
    EXPECT_TRUE(object->CanConvertToType(triObjectClassID()));
    // No export flags are set here, yet the collapsed mesh holds all visible copies: 8 faces as in
    // the single-mesh case, with G3's copy left out.
    Object* collapsed = object->ConvertToType(0, triObjectClassID());
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(static_cast<TriObject*>(collapsed)->mesh.getNumFaces(), 8);
    collapsed->DeleteThis();
}

// Each instance shows its model exactly where the viewport showed the copy:
// object transform = sample matrix x the scatter node's object transform,
// also for the model whose pivot was moved.
TEST_F(ConversionTest, InstancesStandWhereTheDisplayShowedThem) {
    object->SetExportFlags(false, false);
    // Instances follow each group's sample order, A, B, A then B, B, unlike the per-model order of
    // the joined mesh.
    object->ConvertToInstances();
    const std::vector<INode*> nodes = CreatedNodes();
    ASSERT_EQ(nodes.size(), 5u);
    // Object transforms, not node transforms, are compared, so B's pivot offset is part of what
    // must match.
    const Matrix3 world = ComputeObjectTM(scatter);
    const std::vector<std::pair<INode*, Sample>> expected = {
        {a, TurnedAt(0, 1, 0, 0)}, {b, TurnedAt(1, 2, 0, 0, 2)}, {a, TurnedAt(0, 3, 0, 0)},
        {b, TurnedAt(1, 4, 0, 0)}, {b, TurnedAt(1, 5, 0, 0)}};
    ILayer* root = Layers()->GetLayer(L"Instances Scatter");
    ASSERT_NE(root, nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        INode* model = expected[i].first;
        // Each node shares its model's object, so it is an instance, and its name joins the
        // scatter node's name, the model's name and its index 0 to 4 across the whole run.
        EXPECT_EQ(nodes[i]->GetObjectRef(), model->GetObjectRef());
        EXPECT_EQ(std::wstring(nodes[i]->GetName()),
                  L"Scatter " + std::wstring(model->GetName()) + L" " + std::to_wstring(i));
        // Near is used because the product of two float matrices need not match bit for bit.
        EXPECT_TRUE(Near(ComputeObjectTM(nodes[i]), SampleMatrix(expected[i].second) * world));
        EXPECT_EQ(nodes[i]->GetLayer(), root);
        EXPECT_FALSE(nodes[i]->IsHidden());
    }
}

TEST_F(ConversionTest, InstanceLayersPerGrouping) {
    struct Case {
        bool byGroup, byModel;
        // Layer name -> parent name ("" for none) and node count.
        std::map<std::wstring, std::pair<std::wstring, size_t>> layers;
    };
    const Case cases[] = {
        {false, true,
         {{L"Instances Scatter", {L"", 0}},
          {L"Instances Scatter A", {L"Instances Scatter", 2}},
          {L"Instances Scatter B", {L"Instances Scatter", 3}}}},
        {true, false,
         {{L"Instances Scatter", {L"", 0}},
          {L"Instances Scatter G1", {L"Instances Scatter", 3}},
          {L"Instances Scatter G2", {L"Instances Scatter", 2}}}},
        {true, true,
         {{L"Instances Scatter", {L"", 0}},
          {L"Instances Scatter G1", {L"Instances Scatter", 0}},
          {L"Instances Scatter G2", {L"Instances Scatter", 0}},
          {L"Instances Scatter G1 A", {L"Instances Scatter G1", 2}},
          {L"Instances Scatter G1 B", {L"Instances Scatter G1", 1}},
          {L"Instances Scatter G2 B", {L"Instances Scatter G2", 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byGroup << c.byModel);
        // Each case rebuilds a fresh scene through SetUp, since a conversion adds layers and nodes
        // that would otherwise mix into the next case's counts.
        HostApp::ResetScene();
        SetUp();
        object->SetExportFlags(c.byGroup, c.byModel);
        object->ConvertToInstances();
        std::map<std::wstring, std::pair<std::wstring, size_t>> layers;
        // Layer 0 is left out; every later layer is recorded with its name, its parent's name and
        // its node count.
        for (int i = 1; i < Layers()->GetLayerCount(); ++i) {
            ILayer* layer = Layers()->GetLayer(i);
            ILayer* parent = layer->GetParentLayer();
            layers[layer->GetName()] = {parent ? parent->GetName() : L"", layer->Nodes().size()};
        }
        // Parent layers hold no nodes themselves; with both flags the nodes sit only in
        // group-and-model layers, such as G1 A with 2 and G1 B with 1 for G1's samples A, B, A.
        EXPECT_EQ(layers, c.layers);
    }
}

TEST_F(ConversionTest, InstancesWithoutALayerOrACloneAreNotMade) {
    // When layer creation fails, the conversion stops before making any node and shows exactly one
    // error box.
    HostApp::FailLayerCreation(true);
    object->ConvertToInstances();
    EXPECT_TRUE(CreatedNodes().empty());
    const auto boxes = WinStandIn::Events(WinStandIn::EventKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_EQ(boxes[0].text,
              L"Could not create a new layer for converted instances. Conversion cancelled.");

    HostApp::FailLayerCreation(false);
    // When cloning fails, no node is made either, and editBusy is false again after the failed
    // run.
    HostApp::FailNodeCloning(true);
    object->ConvertToInstances();
    EXPECT_TRUE(CreatedNodes().empty());
    EXPECT_FALSE(object->editBusy);
}

}  // namespace
