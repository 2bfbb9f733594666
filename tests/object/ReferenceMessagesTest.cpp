#include <gtest/gtest.h>

#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

class ReferenceMessagesTest : public ::testing::Test {
protected:
    void TearDown() override { HostApp::ResetScene(); }

    INode* NewNode(const wchar_t* name, int vertices) {
        TriObject* tri = CreateNewTriObject();
        tri->GetMesh().setNumVerts(vertices);
        INode* node = core->CreateObjectNode(tri);
        node->SetName(name);
        return node;
    }

    Interface* core = GetCOREInterface();
};

}  // namespace

TEST_F(ReferenceMessagesTest, DeletingTheTargetEmptiesItsMeshAndShowsNoTarget) {
    HookRecorder hooks;
    auto* object = new Tessmoor(false);
    INode* target = NewNode(L"Ground", 3);
    object->ReplaceReference(Tessmoor::TARGET_REF, target);
    ASSERT_EQ(object->target.mesh.getNumVerts(), 3);
    core->DeleteNode(target);
    EXPECT_EQ(object->target.node, nullptr);
    EXPECT_EQ(object->GetReference(Tessmoor::TARGET_REF), nullptr);
    EXPECT_EQ(object->target.mesh.getNumVerts(), 0);
    EXPECT_EQ(hooks.Count("ShowTargetName"), 1);
    object->DeleteThis();
}

TEST_F(ReferenceMessagesTest, ADeletedModelNodeLeavesEveryRecordThatHeldIt) {
    auto* object = new Tessmoor(false);
    object->models.records.resize(3);
    INode* shared = NewNode(L"Rock", 4);
    INode* other = NewNode(L"Tree", 4);
    object->models.libraryMap[ModelKey{0, 0, 0}] = 0;
    object->SetModelNode(0, shared);
    object->SetModelNode(1, other);
    object->SetModelNode(2, shared);
    object->SetLibraryNode(0, shared);
    for (auto& record : object->models.records) record.mesh.setNumVerts(4);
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
    INode* target = NewNode(L"Ground", 3);
    object->ReplaceReference(Tessmoor::TARGET_REF, target);
    object->deletion.deletedTriangles[1] = true;

    static_cast<TriObject*>(target->GetObjectRef())->GetMesh().setNumVerts(5);
    target->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(object->target.mesh.getNumVerts(), 5);
    EXPECT_EQ(object->deletion.deletedTriangles.size(), 1u) << "a change keeps the deleted areas";

    target->SetName(L"Hill");
    EXPECT_EQ(hooks.Count("ShowTargetName"), 1);

    static_cast<TriObject*>(target->GetObjectRef())->GetMesh().setNumVerts(6);
    target->NotifyDependents(FOREVER, PART_ALL, 0xF9);
    EXPECT_EQ(object->target.mesh.getNumVerts(), 6);
    EXPECT_TRUE(object->deletion.deletedTriangles.empty())
        << "a new modifier renumbers the triangles";

    // A material message makes the object list the target's textures again,
    // storing the active group's controls first.
    const int stores = hooks.Count("StoreGroupFromUI");
    target->NotifyDependents(FOREVER, PART_ALL, 0x235);
    target->NotifyDependents(FOREVER, PART_ALL, 0x275);
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), stores + 2);

    MultiMtl* material = object->models.displayMaterial;
    ASSERT_NE(material, nullptr);
    PartID part = PART_ALL;
    EXPECT_EQ(object->NotifyRefChanged(FOREVER, material, part, 0x103, TRUE), REF_SUCCEED);
    EXPECT_EQ(object->GetReference(Tessmoor::MATERIAL_REF), nullptr);
    object->DeleteThis();
}
