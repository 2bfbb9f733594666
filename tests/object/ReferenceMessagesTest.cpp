/*
 * Drives Tessmoor's reference handling through the messages real nodes send. Deleting the target
 * or a model node must clear every reference and mesh that held it. Target changes re-read the
 * target's mesh, and model node changes re-read every record sharing that node and pass the change
 * on through the node showing the object. Wire colour and material messages renew the display
 * material's sub-materials. HookRecorder counts the calls to UI hooks such as ShowTargetName and
 * StoreGroupFromUI. Each test builds nodes in the shared host scene, which TearDown resets so no
 * node carries over.
 */
#include <gtest/gtest.h>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

class ReferenceMessagesTest : public ::testing::Test {
protected:
    void TearDown() override { HostApp::ResetScene(); }

    Interface* core = GetCOREInterface();
};

}  // namespace

TEST_F(ReferenceMessagesTest, DeletingTheTargetEmptiesItsMeshAndShowsNoTarget) {
    HookRecorder hooks;
    auto* object = new Tessmoor(false);
    INode* target = NewMeshNode(L"Ground", 3);
    // Setting the target reference reads its mesh at once, which the next assertion relies on.
    object->ReplaceReference(Tessmoor::TARGET_REF, target);
    ASSERT_EQ(object->target.mesh.getNumVerts(), 3);
    // The delete message must null the node and the reference, empty the stored mesh and update
    // the shown name exactly once.
    core->DeleteNode(target);
    EXPECT_EQ(object->target.node, nullptr);
    EXPECT_EQ(object->GetReference(Tessmoor::TARGET_REF), nullptr);
    EXPECT_EQ(object->target.mesh.getNumVerts(), 0);
    EXPECT_EQ(hooks.Count("ShowTargetName"), 1);
    object->DeleteThis();
}

TEST_F(ReferenceMessagesTest, ADeletedModelNodeLeavesEveryRecordThatHeldIt) {
    auto* object = new Tessmoor(false);
    // Records 0 and 2 share one node, and the same node is also library entry 0, so one deletion
    // has to be traced to every holder.
    object->models.records.resize(3);
    INode* shared = NewMeshNode(L"Rock", 4);
    INode* other = NewMeshNode(L"Tree", 4);
    object->models.libraryMap[ModelKey{0, 0, 0}] = 0;
    object->SetModelNode(0, shared);
    object->SetModelNode(1, other);
    object->SetModelNode(2, shared);
    object->SetLibraryNode(0, shared);
    for (auto& record : object->models.records) record.mesh.setNumVerts(4);
    // Only the holders of the deleted node change: records 0 and 2 lose node and mesh, library
    // entry 0 is cleared, record 1 keeps its node and 4 vertices.
    core->DeleteNode(shared);
    ASSERT_EQ(object->models.records.size(), 3u) << "the records stay";
    for (int i : {0, 2}) {
        EXPECT_EQ(object->models.records[static_cast<size_t>(i)].node, nullptr) << i;
        EXPECT_EQ(object->GetModelNode(i), nullptr) << i;
        EXPECT_EQ(object->models.records[static_cast<size_t>(i)].mesh.getNumVerts(), 0) << i;
    }
    EXPECT_EQ(object->GetModelNode(1), other);
    EXPECT_EQ(object->models.records[1].mesh.getNumVerts(), 4);
    EXPECT_EQ(object->GetLibraryNode(0), nullptr);
    object->DeleteThis();
}

TEST_F(ReferenceMessagesTest, TargetChangesAreFollowed) {
    HookRecorder hooks;
    auto* object = new Tessmoor(false);
    INode* target = NewMeshNode(L"Ground", 3);
    object->ReplaceReference(Tessmoor::TARGET_REF, target);
    object->deletion.deletedTriangles[1] = true;

    static_cast<TriObject*>(target->GetObjectRef())->GetMesh().setNumVerts(5);
    // A plain change re-reads the mesh (3 to 5 vertices) but keeps the marked triangle.
    target->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(object->target.mesh.getNumVerts(), 5);
    EXPECT_EQ(object->deletion.deletedTriangles.size(), 1u) << "a change keeps the deleted areas";

    target->SetName(L"Hill");
    // The hook recorder was made before the target was set, so the rename accounts for the one
    // call counted.
    EXPECT_EQ(hooks.Count("ShowTargetName"), 1);

    static_cast<TriObject*>(target->GetObjectRef())->GetMesh().setNumVerts(6);
    // After message 0xF9 the mesh is re-read (6 vertices) and the deleted triangles are cleared as
    // well.
    target->NotifyDependents(FOREVER, PART_ALL, 0xF9);
    EXPECT_EQ(object->target.mesh.getNumVerts(), 6);
    EXPECT_TRUE(object->deletion.deletedTriangles.empty())
        << "a new modifier renumbers the triangles";

    // A material message makes the object list the target's textures again,
    // storing the active group's controls first.
    const int stores = hooks.Count("StoreGroupFromUI");
    // Each of these two messages stores the active group's controls once, hence stores + 2.
    target->NotifyDependents(FOREVER, PART_ALL, 0x235);
    target->NotifyDependents(FOREVER, PART_ALL, 0x275);
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), stores + 2);

    MultiMtl* material = object->models.displayMaterial;
    ASSERT_NE(material, nullptr);
    PartID part = PART_ALL;
    // Message 0x103 from the display material is answered with REF_SUCCEED, after which the
    // material reference reads as null.
    EXPECT_EQ(object->NotifyRefChanged(FOREVER, material, part, 0x103, TRUE), REF_SUCCEED);
    EXPECT_EQ(object->GetReference(Tessmoor::MATERIAL_REF), nullptr);
    object->DeleteThis();
}

TEST_F(ReferenceMessagesTest, ModelNodesThatChangeAreReadAgainInEveryRecordHoldingThem) {
    auto* object = new Tessmoor(false);
    INode* shown = core->CreateObjectNode(object);
    ChangeCounter counter;
    // The counter holds the node showing the object, so it sees the change messages the object
    // sends on through that node.
    counter.ReplaceReference(0, shown);
    INode* shared = NewMeshNode(L"Rock", 4);
    INode* other = NewMeshNode(L"Tree", 4);
    INode* target = NewMeshNode(L"Ground", 3);
    object->ReplaceReference(Tessmoor::TARGET_REF, target);
    object->models.records.resize(3);
    object->SetModelNode(0, shared);
    object->SetModelNode(1, other);
    object->SetModelNode(2, shared);
    // Gives every record its starting mesh of 4 vertices before the baseline count is taken.
    for (int i = 0; i < 3; ++i) object->RefreshModelMesh(i);
    const int before = counter.changes;

    static_cast<TriObject*>(shared->GetObjectRef())->GetMesh().setNumVerts(7);
    static_cast<TriObject*>(other->GetObjectRef())->GetMesh().setNumVerts(8);
    // One message from the shared node updates records 0 and 2 together; the count rises by two,
    // once for the passed-on message and once for the node's evaluation.
    shared->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(object->models.records[0].mesh.getNumVerts(), 7);
    EXPECT_EQ(object->models.records[2].mesh.getNumVerts(), 7);
    EXPECT_EQ(object->models.records[2].mesh.getNumFaces(), 0);
    EXPECT_EQ(object->models.records[1].mesh.getNumVerts(), 4) << "another node's record stays";
    // The message goes on through the object's node, and the node is evaluated again.
    EXPECT_EQ(counter.changes, before + 2);

    // While a generation runs the meshes are left alone.
    object->generation.busy = true;
    shared->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    object->generation.busy = false;
    EXPECT_EQ(object->models.records[0].mesh.getNumVerts(), 7);

    // A change of the target reads the target only.
    const int changes = counter.changes;
    // A target change raises the count by only one and leaves the model records as they were.
    target->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(counter.changes, changes + 1) << "the message goes on; no evaluation";
    EXPECT_EQ(object->models.records[1].mesh.getNumVerts(), 4);

    // The counter lives on the stack and is not auto-deletable, so its reference is dropped before
    // the node it holds is deleted.
    counter.DeleteAllRefsFromMe();
    core->DeleteNode(shown);
}

TEST_F(ReferenceMessagesTest, WireColourAndMaterialMessagesRenewTheModelsSubMaterials) {
    HookRecorder hooks;
    auto* object = new Tessmoor(false);
    INode* shown = core->CreateObjectNode(object);
    ChangeCounter counter;
    counter.ReplaceReference(0, shown);
    INode* shared = NewMeshNode(L"Rock", 4);
    INode* other = NewMeshNode(L"Tree", 4);
    object->models.records.resize(3);
    object->SetModelNode(0, shared);
    object->SetModelNode(1, other);
    object->SetModelNode(2, shared);
    MultiMtl* display = object->models.displayMaterial;
    ASSERT_NE(display, nullptr);
    display->SetNumSubMtls(3);
    // Each record gets its own standard sub-material, so colour changes can be checked slot by
    // slot.
    for (int i = 0; i < 3; ++i) object->SetDisplayMaterial(i);
    Mtl* otherBefore = display->GetSubMtl(1);

    const auto diffuse = [&](int i) {
        auto* standard = dynamic_cast<StdMat*>(display->GetSubMtl(i));
        return standard ? standard->GetDiffuse(0) : Color(-1.0f, -1.0f, -1.0f);
    };
    int changes = counter.changes;
    // The red wire colour reaches slots 0 and 2, which share the node, while slot 1 keeps the very
    // same sub-material object; one change message follows.
    shared->SetWireColor(0x000000FF);
    EXPECT_EQ(diffuse(0), Color(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(diffuse(2), Color(1.0f, 0.0f, 0.0f)) << "both records sharing the node";
    EXPECT_EQ(display->GetSubMtl(1), otherBefore);
    EXPECT_EQ(counter.changes, changes + 1);

    // A material given to a model node becomes its sub-material, in every
    // record holding it; for the target the textures are listed again.
    StdMat* paint = NewDefaultStdMat();
    shared->SetMtl(paint);
    changes = counter.changes;
    const int stores = hooks.Count("StoreGroupFromUI");
    // Both slots are emptied before each message, so each message on its own must put the node's
    // material back in both.
    for (RefMessage message : {RefMessage{0x235}, RefMessage{0x275}}) {
        display->SetSubMtl(0, nullptr);
        display->SetSubMtl(2, nullptr);
        shared->NotifyDependents(FOREVER, PART_ALL, message);
        EXPECT_EQ(display->GetSubMtl(0), paint) << message;
        EXPECT_EQ(display->GetSubMtl(2), paint) << message;
    }
    EXPECT_EQ(counter.changes, changes + 2);
    // The shared node is not the target, so no group controls are stored.
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), stores) << "not the target";

    // A node that is both the target and a model gets both answers.
    object->ReplaceReference(Tessmoor::TARGET_REF, other);
    other->SetMtl(paint);
    const int targetStores = hooks.Count("StoreGroupFromUI");
    // One message from a node that is both target and model 1 gives one store for the target and
    // sets sub-material 1 for the model.
    other->NotifyDependents(FOREVER, PART_ALL, 0x235);
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), targetStores + 1);
    EXPECT_EQ(display->GetSubMtl(1), paint);

    counter.DeleteAllRefsFromMe();
    core->DeleteNode(shown);
}
