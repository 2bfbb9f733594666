/*
 * Checks how Tessmoor exposes its scattered samples to renderers in two ways. The first is the
 * multiple-render-mesh answers: a count, a model per render index, and a mesh and transform for
 * each index. The second is the compacted render records that RenderBegin hands to an instancer
 * object, created through the class directory under GLIMWELL_CLASS_ID and removed again by
 * RenderEnd. FakeInstancer stores what it is handed in the global handed, and every
 * instancer-class object changes liveInstancers, so each test can prove nothing outlives it. SetUp
 * places the object's node away from the origin, and BuildScene adds hidden, frozen, partly
 * deleted and bad-model cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/class_directory.h"
#include "host/host_app.h"
#include "object/CommonRenderInterface.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

using DistributionLibrary::Sample;

// Sample tag of a group stands at (tag, 10 * group, 0), turned and scaled so
// that its rows are not the identity.
Sample SampleAt(int model, int group, int tag) {
    Sample s;
    s.model = model;
    s.transform = DistributionLibrary::identity();
    // A quarter turn about Z with scale 2 and a Z scale of 0.5, so a transposed or dropped row
    // changes the result.
    s.transform.m[0][0] = 0.0;
    s.transform.m[0][1] = 2.0;
    s.transform.m[1][0] = -2.0;
    s.transform.m[1][1] = 0.0;
    s.transform.m[2][2] = 0.5;
    // The position encodes where the sample came from: x is its tag, y is ten times its group.
    s.transform.m[3][0] = tag;
    s.transform.m[3][1] = 10.0 * group;
    s.transform.m[3][2] = 0.25;
    return s;
}

// Copies the sample's double matrix row by row into a host matrix, translation in row 3, as the
// render records are expected to hold it.
Matrix3 HostMatrixOf(const Sample& s) {
    Matrix3 tm;
    for (int r = 0; r < 4; ++r)
        tm.SetRow(r, Point3(static_cast<float>(s.transform.m[r][0]),
                            static_cast<float>(s.transform.m[r][1]),
                            static_cast<float>(s.transform.m[r][2])));
    return tm;
}

// Float tolerance, since the expected mesh transform passes through an inverse and two products.
void ExpectNear(const Matrix3& a, const Matrix3& b, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << what << " row " << r << " column " << c;
}

// The instancer as the scatter object sees it: an object of the instancer's
// class that keeps what it is handed.
int liveInstancers = 0;
// Everything the instancer was handed plus how often each setter ran; SetUp resets it because it
// is global.
struct Handed {
    std::vector<INode*> nodes;
    std::vector<InstanceRecord> instances;
    int setNodesCalls = 0;
    int setInstancesCalls = 0;
};
Handed handed;

// Must be both a geometric object and a CommonRenderInterface for RenderBegin to hand it data.
class FakeInstancer : public GeomObject, public CommonRenderInterface {
public:
    FakeInstancer() { ++liveInstancers; }
    ~FakeInstancer() override { --liveInstancers; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    const MCHAR* GetObjectName() override { return L"Instancer"; }
    bool SetModelNodes(const std::vector<INode*>& nodes) override {
        handed.nodes = nodes;
        ++handed.setNodesCalls;
        return true;
    }
    bool SetInstances(const std::vector<InstanceRecord>& instances) override {
        handed.instances = instances;
        ++handed.setInstancesCalls;
        return true;
    }
};

// Something else under the instancer's class ID: no hand-off interface.
class Impostor : public GeomObject {
public:
    // Counted like the real instancer so the tests can see that RenderBegin deletes it.
    Impostor() { ++liveInstancers; }
    ~Impostor() override { --liveInstancers; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

class InstancerDesc : public ClassDesc2 {
public:
    explicit InstancerDesc(bool impostor) : impostor_(impostor) {}
    int IsPublic() override { return 0; }
    void* Create(BOOL) override {
        // Create returns void*, so the object is first cast to its Animatable base to make the
        // pointer that base's address.
        if (impostor_) return static_cast<Animatable*>(new Impostor);
        return static_cast<Animatable*>(new FakeInstancer);
    }
    const MCHAR* ClassName() override { return L"Instancer"; }
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    // Both descriptors answer the instancer's class ID; a test adds at most one of them.
    Class_ID ClassID() override { return GLIMWELL_CLASS_ID(); }
    const MCHAR* Category() override { return L""; }

private:
    bool impostor_;
};

class RenderStateTest : public ::testing::Test {
protected:
    // The node's scale of 2 along x, its move by (100, 0, 0) and the object offset of (0, 0, 5)
    // make the object transform far from the identity. A raw sample matrix therefore never passes
    // for the expected one.
    void SetUp() override {
        handed = Handed();
        obj = new Tessmoor(false);
        obj->groups.clear();
        node = core->CreateObjectNode(obj);
        Matrix3 placed = ScaleMatrix(Point3(2, 1, 1));
        placed.SetTrans(Point3(100, 0, 0));
        node->SetNodeTM(0, placed);
        node->SetObjOffsetPos(Point3(0, 0, 5));
    }
    void TearDown() override {
        // The descriptors belong to the fixture, so they leave the directory before the scene is
        // reset and before the fixture is destroyed.
        ClassDirectory::RemoveClass(&instancerDesc);
        ClassDirectory::RemoveClass(&impostorDesc);
        HostApp::ResetScene();
        EXPECT_EQ(liveInstancers, 0) << "an instancer object outlived the test";
    }

    GroupId AddGroup(std::vector<Sample> samples, bool visible) {
        std::unique_ptr<Group> group = obj->NewGroup();
        group->visible = visible;
        group->samples = std::move(samples);
        return obj->AdoptGroup(std::move(group));
    }

    // Models 0 and 2 have nodes, model 1 none.
    void AddModels() {
        // modelNodes[1] is record 2's node, and record 1 has none, so rendering must skip model 1
        // and renumber model 2.
        modelNodes[0] = core->CreateObjectNode(nullptr);
        modelNodes[1] = core->CreateObjectNode(nullptr);
        obj->models.records.resize(3);
        obj->models.records[0].node = modelNodes[0];
        obj->models.records[2].node = modelNodes[1];
    }

    // Group 0: models 0, -1, 2, 1 and 5 (no such record); group 1 hidden;
    // group 2 frozen; group 3 with its second sample deleted, not committed.
    void BuildScene() {
        AddModels();
        AddGroup({SampleAt(0, 0, 0), SampleAt(-1, 0, 1), SampleAt(2, 0, 2), SampleAt(1, 0, 3),
                  SampleAt(5, 0, 4)},
                 true);
        AddGroup({SampleAt(0, 1, 0), SampleAt(0, 1, 1)}, false);
        AddGroup({SampleAt(2, 2, 0), SampleAt(0, 2, 1)}, true);
        obj->groups[2]->frozen = true;
        const GroupId last = AddGroup({SampleAt(0, 3, 0), SampleAt(2, 3, 1), SampleAt(0, 3, 2)}, true);
        // With deletion pending and keep bits true, false, true, the middle sample of the last
        // group counts as absent.
        obj->deletion.deletionPending = true;
        obj->deletion.keepBits[last] = {true, false, true};
    }

    // The render samples by walking every group and keep bit, as a renderer
    // would see them without any index: (group position, sample position).
    std::vector<std::pair<size_t, size_t>> WalkRenderSamples() {
        std::vector<std::pair<size_t, size_t>> found;
        for (size_t g = 0; g < obj->groups.size(); ++g) {
            // Frozen groups are walked like any other; only invisible groups and absent samples
            // are left out.
            if (!obj->groups[g]->visible) continue;
            for (size_t j = 0; j < obj->groups[g]->samples.size(); ++j)
                if (obj->IsSamplePresent(obj->groups[g].id, j)) found.emplace_back(g, j);
        }
        return found;
    }

    // Every render-mesh answer against the walk, numbers out of range included.
    void ExpectAnswersMatchTheWalk(const std::string& when) {
        SCOPED_TRACE(when);
        const auto walk = WalkRenderSamples();
        ASSERT_EQ(obj->NumberOfRenderMeshes(), static_cast<int>(walk.size()));
        View view;
        const Matrix3 objectTM = node->GetObjectTM(0);
        // Runs from -1 to size + 1 so the answers just outside the valid range are checked as
        // well.
        for (int i = -1; i <= static_cast<int>(walk.size()) + 1; ++i) {
            const std::string at = "render sample " + std::to_string(i);
            int32_t model = -1;
            const Sample* sample = nullptr;
            if (i >= 0 && i < static_cast<int>(walk.size())) {
                sample = &obj->groups[walk[i].first]->samples[walk[i].second];
                // A model counts only when it has a record, here 0 to 2; -1 and 5 stay -1.
                if (sample->model >= 0 && sample->model < 3) model = sample->model;
            }
            EXPECT_EQ(obj->GetRenderSampleModel(i), model) << at;
            // needDelete starts TRUE and must come back FALSE, since the mesh handed out is the
            // record's own.
            BOOL needDelete = TRUE;
            Mesh* mesh = obj->GetMultipleRenderMesh(0, node, view, needDelete, i);
            EXPECT_FALSE(needDelete) << at;
            // Preset to a recognisable matrix so an unanswered index is seen to leave it
            // untouched.
            Matrix3 meshTM = TransMatrix(Point3(-7, -7, -7));
            Interval valid;
            obj->GetMultipleRenderMeshTM(0, node, view, i, meshTM, valid);
            if (model < 0) {
                EXPECT_EQ(mesh, nullptr) << at;
                EXPECT_EQ(valid, NEVER) << at;
                EXPECT_EQ(meshTM, TransMatrix(Point3(-7, -7, -7))) << at << ": left alone";
            } else {
                EXPECT_EQ(mesh, &obj->models.records[static_cast<size_t>(model)].mesh) << at;
                EXPECT_EQ(valid, FOREVER) << at;
                // The sample's matrix conjugated by the object transform: Inverse(objectTM) *
                // sample * objectTM.
                ExpectNear(meshTM, Inverse(objectTM) * HostMatrixOf(*sample) * objectTM, at);
            }
        }
    }

    Interface* core = GetCOREInterface();
    Tessmoor* obj = nullptr;
    INode* node = nullptr;
    INode* modelNodes[2] = {nullptr, nullptr};
    InstancerDesc instancerDesc{false};
    InstancerDesc impostorDesc{true};
};

}  // namespace

TEST_F(RenderStateTest, RenderMeshesAreThePresentSamplesOfVisibleGroups) {
    BuildScene();
    // 5 of group 0, none of the hidden group, 2 of the frozen one, 2 kept of the last.
    EXPECT_EQ(obj->NumberOfRenderMeshes(), 9);
    EXPECT_EQ(obj->GetRenderSampleModel(1), -1) << "a negative model is counted, not rendered";
    EXPECT_EQ(obj->GetRenderSampleModel(4), -1) << "a model past the records renders nothing";
    // Index 7 is the last group's first sample, so index 8 is its third, model 0, skipping the
    // deleted second.
    EXPECT_EQ(obj->GetRenderSampleModel(8), 0) << "the deleted sample is skipped";
    ExpectAnswersMatchTheWalk("as built");

    // Render meshes are off while the host exports.
    obj->render.renderMeshes = false;
    EXPECT_EQ(obj->NumberOfRenderMeshes(), 0);
    obj->render.renderMeshes = true;

    // An object with no groups answers zero meshes and a null mesh for index 0, still with
    // needDelete FALSE.
    auto* empty = new Tessmoor(false);
    empty->groups.clear();
    View view;
    BOOL needDelete = TRUE;
    EXPECT_EQ(empty->NumberOfRenderMeshes(), 0);
    EXPECT_EQ(empty->GetMultipleRenderMesh(0, nullptr, view, needDelete, 0), nullptr);
    EXPECT_FALSE(needDelete);
    empty->DeleteThis();
}

TEST_F(RenderStateTest, RenderSampleAnswersFollowEveryChangeOfGroupsAndKeepBits) {
    BuildScene();
    ExpectAnswersMatchTheWalk("as built");

    obj->groups[1]->visible = true;
    ExpectAnswersMatchTheWalk("the hidden group shown");

    obj->groups[0]->samples.pop_back();
    ExpectAnswersMatchTheWalk("a sample fewer");

    // A deletion taken back through the object's undo sets the bit again.
    const GroupId last = obj->groups[3].id;
    // An undo entry naming sample 1 of the last group, which UndoLastDeletion turns back into a
    // kept sample.
    obj->deletion.undoStack.push_back({{{last, 1}}, {}});
    ASSERT_TRUE(obj->UndoLastDeletion());
    ExpectAnswersMatchTheWalk("the deletion undone");

    ASSERT_TRUE(obj->CommitDeletions());
    ExpectAnswersMatchTheWalk("deletions committed");

    ASSERT_TRUE(obj->BeginSampleDeletion());
    ExpectAnswersMatchTheWalk("a deletion begun");

    // Removing a group shifts every later render index, so any answer kept from before would now
    // be wrong.
    obj->groups.erase(obj->groups.begin());
    ExpectAnswersMatchTheWalk("the first group removed");
}

TEST_F(RenderStateTest, RenderDataCompactsModelsWithNodesAndSkipsWhatCannotRender) {
    BuildScene();
    ASSERT_TRUE(obj->BuildRenderData());
    // Only models with nodes are listed, in record order: record 0's node, then record 2's.
    EXPECT_EQ(obj->render.modelNodes, (std::vector<INode*>{modelNodes[0], modelNodes[1]}));
    struct Expected {
        int32_t modelIndex;
        INode* node;
        Sample sample;
    };
    // Model 2 becomes index 1; models -1, 1 (no node) and 5 give no record;
    // the hidden group and the deleted sample are absent.
    const std::vector<Expected> expected = {
        {0, modelNodes[0], SampleAt(0, 0, 0)}, {1, modelNodes[1], SampleAt(2, 0, 2)},
        {1, modelNodes[1], SampleAt(2, 2, 0)}, {0, modelNodes[0], SampleAt(0, 2, 1)},
        {0, modelNodes[0], SampleAt(0, 3, 0)}, {0, modelNodes[0], SampleAt(0, 3, 2)},
    };
    ASSERT_EQ(obj->render.records.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const RenderInstanceRecord& r = obj->render.records[k];
        EXPECT_EQ(r.modelIndex, expected[k].modelIndex) << "record " << k;
        EXPECT_EQ(r.node, expected[k].node) << "record " << k;
        // The record holds the bare sample matrix; the object transform is applied only when
        // instances are handed over.
        EXPECT_EQ(r.transform, HostMatrixOf(expected[k].sample)) << "record " << k;
    }
    // The interface other plug-ins read shows the same.
    EXPECT_EQ(obj->GetInstanceCount(), expected.size());
    // Six instances over two model nodes.
    EXPECT_EQ(obj->GetModelNodeCount(), 2u);
}

TEST_F(RenderStateTest, RenderBeginHandsEveryRecordPerShowingNodeToANewInstancer) {
    ASSERT_TRUE(ClassDirectory::AddClass(&instancerDesc));
    BuildScene();
    // A second node shows the object elsewhere.
    INode* second = core->CreateObjectNode(obj);
    // The second node's transform differs, so its instances must differ from the first node's.
    second->SetNodeTM(0, TransMatrix(Point3(0, -50, 0)));

    EXPECT_EQ(obj->RenderBegin(0), 0);
    EXPECT_EQ(handed.nodes, (std::vector<INode*>{modelNodes[0], modelNodes[1]}));
    const size_t r = obj->render.records.size();
    ASSERT_EQ(r, 6u);
    // With 6 records and 2 showing nodes, 12 instances: node 0's six first, then node 1's.
    ASSERT_EQ(handed.instances.size(), 2 * r) << "node-major: all records per node";
    const INode* showing[2] = {node, second};
    for (size_t n = 0; n < 2; ++n) {
        const Matrix3 objectTM = const_cast<INode*>(showing[n])->GetObjectTM(0);
        for (size_t k = 0; k < r; ++k) {
            const InstanceRecord& got = handed.instances[n * r + k];
            EXPECT_EQ(got.modelIndex, obj->render.records[k].modelIndex);
            // Each instance is the record's transform times the transform of the node it is shown
            // through.
            EXPECT_EQ(got.transform, obj->render.records[k].transform * objectTM)
                << "node " << n << " record " << k;
        }
    }
    INode* renderNode = obj->render.renderNode;
    ASSERT_NE(renderNode, nullptr);
    EXPECT_NE(dynamic_cast<FakeInstancer*>(renderNode->GetObjectRef()), nullptr);
    EXPECT_EQ(renderNode->GetName(), std::wstring(L"Instancer"));
    EXPECT_EQ(liveInstancers, 1);

    const size_t deletedBefore = HostApp::DeletedNodes().size();
    // RenderEnd deletes the render node together with its instancer object and clears the render
    // data.
    EXPECT_EQ(obj->RenderEnd(0), 0);
    EXPECT_EQ(liveInstancers, 0) << "the node took its object with it";
    EXPECT_EQ(HostApp::DeletedNodes().size(), deletedBefore + 1);
    EXPECT_EQ(obj->render.renderNode, nullptr);
    EXPECT_TRUE(obj->render.records.empty());
    EXPECT_TRUE(obj->render.modelNodes.empty());
    // A second RenderEnd finds no render node and deletes nothing.
    EXPECT_EQ(obj->RenderEnd(0), 0);
    EXPECT_EQ(HostApp::DeletedNodes().size(), deletedBefore + 1) << "no node is deleted twice";
}

TEST_F(RenderStateTest, RenderBeginWithoutAUsableInstancerHandsNothingOver) {
    BuildScene();
    // No class answers the ID.
    EXPECT_EQ(obj->RenderBegin(0), 0);
    EXPECT_EQ(obj->render.renderNode, nullptr);
    EXPECT_EQ(obj->render.records.size(), 6u) << "the render data is still built";
    EXPECT_GT(obj->NumberOfRenderMeshes(), 0) << "render meshes work without the instancer";
    obj->RenderEnd(0);

    // A class that answers with an object lacking the interface: it is deleted.
    ASSERT_TRUE(ClassDirectory::AddClass(&impostorDesc));
    // The impostor lacks the hand-off interface, so it is deleted unused and neither setter runs.
    EXPECT_EQ(obj->RenderBegin(0), 0);
    EXPECT_EQ(obj->render.renderNode, nullptr);
    EXPECT_EQ(liveInstancers, 0);
    EXPECT_EQ(handed.setNodesCalls + handed.setInstancesCalls, 0);
    obj->RenderEnd(0);
}

TEST_F(RenderStateTest, RenderBeginAgainOrAfterTheNodeWentNeverLeavesAnOrphan) {
    ASSERT_TRUE(ClassDirectory::AddClass(&instancerDesc));
    // No groups and no models: the instancer is still made, with nothing to render.
    obj->RenderBegin(0);
    EXPECT_EQ(handed.setInstancesCalls, 1);
    EXPECT_TRUE(handed.instances.empty());
    INode* first = obj->render.renderNode;
    ASSERT_NE(first, nullptr);

    BuildScene();
    // A second RenderBegin without RenderEnd must delete the first render node and its instancer
    // before making new ones.
    obj->RenderBegin(0);
    EXPECT_EQ(liveInstancers, 1) << "the first render's node and object are gone";
    EXPECT_NE(obj->render.renderNode, nullptr);
    EXPECT_EQ(handed.instances.size(), 6u);

    // The user deletes the render node during the render.
    core->DeleteNode(obj->render.renderNode);
    EXPECT_EQ(liveInstancers, 0);
    const size_t deletedBefore = HostApp::DeletedNodes().size();
    obj->RenderEnd(0);
    EXPECT_EQ(HostApp::DeletedNodes().size(), deletedBefore) << "a node already gone is left alone";
    EXPECT_EQ(obj->render.renderNode, nullptr);
}

TEST_F(RenderStateTest, AnObjectNoNodeShowsHandsAnEmptyInstanceVector) {
    ASSERT_TRUE(ClassDirectory::AddClass(&instancerDesc));
    auto* lone = new Tessmoor(false);
    lone->groups.clear();
    lone->models.records.resize(1);
    lone->models.records[0].node = core->CreateObjectNode(nullptr);
    std::unique_ptr<Group> group = lone->NewGroup();
    group->samples = {SampleAt(0, 0, 0), SampleAt(0, 0, 1)};
    lone->AdoptGroup(std::move(group));

    // One model node is handed, but no node shows the object, so the instance list is empty;
    // SetInstances is still called once.
    lone->RenderBegin(0);
    EXPECT_EQ(handed.nodes.size(), 1u);
    EXPECT_EQ(handed.setInstancesCalls, 1);
    EXPECT_TRUE(handed.instances.empty()) << "no node shows the object";
    EXPECT_NE(lone->render.renderNode, nullptr) << "the instancer and its node are still made";
    lone->RenderEnd(0);
    EXPECT_EQ(liveInstancers, 0);
    lone->DeleteThis();
}
