/*
 * Tests the Glimwell object on its own, outside a render: how its render-object interface part is
 * found and deleted, how it copies and hands back model nodes and instance records, the byte
 * layout of a record, which host queries it answers empty, its mouse creation, its single
 * parameter-block slot, the edit hand-off to its class descriptor, and cloning. Each test builds
 * its own objects, and the one that creates a scene node resets the host scene afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "InstancerFixtures.h"
#include "instancer/GlimwellClassDesc.h"
#include "instancer/GlimwellCreateCallBack.h"

using namespace Cobblane;
using namespace InstancerFixtures;

namespace {

// Counts CountedGlimwell destructor runs; the test that reads it zeroes it first, so no earlier
// count leaks in.
int destructions = 0;

// Exists only so that destructions can show that deleting through the render-object part reaches
// the full destructor.
class CountedGlimwell : public Glimwell {
public:
    ~CountedGlimwell() override { ++destructions; }
};

}  // namespace

TEST(GlimwellObject, RenderObjectPartIsTheSecondBaseAndDeletingThroughItDestroysOnce) {
    destructions = 0;
    auto* object = new CountedGlimwell;
    Animatable* asAnimatable = object;
    // Asking the Animatable base for the render-object interface must give the address of the
    // VRenderObject base subobject, which under multiple inheritance differs from the Animatable
    // address.
    void* part = asAnimatable->GetInterface(VUtils::I_VRENDEROBJECT);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part, static_cast<VUtils::VRenderObject*>(object));
    EXPECT_NE(part, static_cast<void*>(asAnimatable)) << "the part sits after the host bases";
    EXPECT_EQ(asAnimatable->GetInterface(0x20122003), nullptr);

    // Releasing the interface only ends the lookup and must not delete the object, so destructions
    // stays at zero.
    asAnimatable->ReleaseInterface(VUtils::I_VRENDEROBJECT, part);
    EXPECT_EQ(destructions, 0) << "releasing the part leaves the object alone";

    // Deleting through the VRenderObject pointer needs a virtual destructor that reaches
    // CountedGlimwell; it must run exactly once.
    delete static_cast<VUtils::VRenderObject*>(part);
    EXPECT_EQ(destructions, 1);
}

TEST(GlimwellObject, HandOffCopiesWhatItIsGivenAndKeepsOnlyTheLastVectors) {
    Glimwell object;
    INode* a = reinterpret_cast<INode*>(0x1000);
    INode* b = reinterpret_cast<INode*>(0x2000);
    std::vector<INode*> nodes = {a, b};
    std::vector<InstanceRecord> first = {Record(0, 1), Record(1, 2)};
    // Both setters report success and keep their own copies, which the following lines prove by
    // changing and clearing the caller's vectors.
    EXPECT_TRUE(object.SetModelNodes(nodes));
    EXPECT_TRUE(object.SetInstances(first));

    // The caller's vectors change or go away; the copies stay.
    nodes[0] = b;
    nodes.clear();
    first[0].modelIndex = 7;
    first.clear();
    EXPECT_EQ(object.CopyModelNodes(), (std::vector<INode*>{a, b}));
    std::vector<InstanceRecord> copy = object.CopyInstances();
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].modelIndex, 0);
    // first was cleared, so emplace_back rebuilds Record(1, 2) and returns a reference to it;
    // memcmp over the whole record checks that the kept copy matches in index, matrix and flags.
    EXPECT_EQ(std::memcmp(&copy[1], &first.emplace_back(Record(1, 2)), sizeof(InstanceRecord)), 0)
        << "every byte, the flags word included";

    // A copy handed out is the caller's own.
    copy[0].modelIndex = 9;
    // Each CopyInstances call returns a fresh vector, so editing an earlier copy leaves the stored
    // records unchanged.
    EXPECT_EQ(object.CopyInstances()[0].modelIndex, 0);

    const std::vector<InstanceRecord> second = {Record(3, 3)};
    // A second SetInstances replaces the records instead of appending, and an empty vector empties
    // them.
    EXPECT_TRUE(object.SetInstances(second));
    ASSERT_EQ(object.CopyInstances().size(), 1u);
    EXPECT_EQ(object.CopyInstances()[0].modelIndex, 3);
    EXPECT_TRUE(object.SetInstances({}));
    EXPECT_TRUE(object.CopyInstances().empty());
    EXPECT_TRUE(object.SetModelNodes({}));
    EXPECT_TRUE(object.CopyModelNodes().empty());
}

TEST(GlimwellObject, InstanceRecordBytesAreTheModelIndexThenAHostMatrix) {
    // Through DistinctTransform, element m[r][c] of this record is 500 + 10r + c + 0.25, for
    // example m[3][2] = 532.25, and flags is 0xA5A50000.
    const InstanceRecord record = Record(-2, 5);
    unsigned char bytes[56];
    static_assert(sizeof(bytes) == sizeof(InstanceRecord), "56 bytes");
    std::memcpy(bytes, &record, sizeof(bytes));
    int32_t index;
    // Bytes 0 to 3 hold modelIndex, bytes 4 to 51 the twelve floats of the four rows of three in
    // row order, and bytes 52 to 55 the matrix flags, with no padding between them.
    std::memcpy(&index, bytes, 4);
    EXPECT_EQ(index, -2);
    float twelve[12];
    std::memcpy(twelve, bytes + 4, 48);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(twelve[i], record.transform.m[i / 3][i % 3]) << i;
    uint32_t flags;
    std::memcpy(&flags, bytes + 52, 4);
    EXPECT_EQ(flags, 0xA5A50000u);
}

TEST(GlimwellObject, IsInvisibleOutsideItsRenderInstances) {
    Glimwell object;
    // Outside rendering the object offers no parameter block, one sub-anim and one reference slot,
    // both empty, no hit or ray result, and no conversion to a triangle object; evaluating it
    // gives the object itself.
    EXPECT_EQ(object.GetParamBlockByID(0), nullptr);
    EXPECT_EQ(object.GetParamBlockByID(7), nullptr);
    EXPECT_EQ(object.GetParamBlock(0), nullptr);
    EXPECT_EQ(object.NumSubs(), 1);
    EXPECT_EQ(object.SubAnim(3), nullptr);
    EXPECT_EQ(object.NumRefs(), 1);
    EXPECT_EQ(object.GetReference(0), nullptr);
    EXPECT_EQ(object.HitTest(0, nullptr, 0, 0, 0, nullptr, nullptr), 0);
    Ray ray;
    float at = 0.0f;
    Point3 normal;
    EXPECT_EQ(object.IntersectRay(0, ray, at, normal), 0);
    EXPECT_EQ(object.CanConvertToType(triObjectClassID()), 0);
    EXPECT_EQ(object.ConvertToType(0, triObjectClassID()), nullptr);
    EXPECT_EQ(object.ObjectValidity(0), FOREVER);
    EXPECT_TRUE(object.HasUVW());
    EXPECT_EQ(object.Eval(0).obj, &object);

    Box3 box(Point3(1, 2, 3), Point3(4, 5, 6));
    // None of the three bound-box calls writes to the box, so the values set beforehand survive
    // all of them.
    object.GetWorldBoundBox(0, nullptr, nullptr, box);
    object.GetLocalBoundBox(0, nullptr, nullptr, box);
    object.GetDeformBBox(0, box);
    EXPECT_EQ(box.pmin, Point3(1, 2, 3)) << "the caller's box is left as it was";
    EXPECT_EQ(box.pmax, Point3(4, 5, 6));

    BOOL needDelete = TRUE;
    View view;
    // needDelete comes back false, so the caller must not free the returned mesh, which has no
    // faces.
    Mesh* mesh = object.GetRenderMesh(0, nullptr, view, needDelete);
    EXPECT_FALSE(needDelete);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumFaces(), 0);
}

TEST(GlimwellObject, CreationPlacesTheObjectAtTheFirstPointAndStops) {
    Glimwell object;
    CreateMouseCallBack* callback = object.GetCreateMouseCallBack();
    // There is one shared callback; asking for it records which object it is creating.
    ASSERT_EQ(callback, &GlimwellCreateCallBack::Get());
    EXPECT_EQ(GlimwellCreateCallBack::Get().Object(), &object);

    ViewExp view;
    view.SetSize(800, 600);
    view.SetOrthographic(CameraLookAt(Point3(0, 0, 100), Point3(0, 0, 0), Point3(0, 1, 0)), 80.0f);
    ViewExp closed;
    closed.Invalidate();
    const IPoint2 mouse(500, 150);
    const Point3 snapped(10, 15, 0);  // 100 pixels right, 150 up, at 10 pixels a unit

    struct Case {
        const char* name;
        ViewExp* view;
        int msg;
        int point;
        int result;
        bool placed;
    };
    // Only a press or move at point 0 in a valid view places the object; every case ends creation,
    // abort with CREATE_ABORT, and any case that does not place leaves the matrix as identity.
    const Case cases[] = {
        {"press at point 0", &view, MOUSE_POINT, 0, CREATE_STOP, true},
        {"move at point 0", &view, MOUSE_MOVE, 0, CREATE_STOP, true},
        {"press at point 1", &view, MOUSE_POINT, 1, CREATE_STOP, false},
        {"abort", &view, MOUSE_ABORT, 0, CREATE_ABORT, false},
        {"free move", &view, MOUSE_FREEMOVE, 0, CREATE_STOP, false},
        {"no view", nullptr, MOUSE_POINT, 0, CREATE_STOP, false},
        {"closed view", &closed, MOUSE_POINT, 0, CREATE_STOP, false},
    };
    for (const Case& c : cases) {
        Matrix3 mat;
        EXPECT_EQ(callback->proc(c.view, c.msg, c.point, 0, mouse, mat), c.result) << c.name;
        if (c.placed) {
            EXPECT_EQ(mat.GetTrans(), snapped) << c.name;
            EXPECT_EQ(mat.flags & Matrix3::POS_IDENT, 0u) << c.name;
            // A snap flag of 1 shows that the placed point went through the view's snapping.
            EXPECT_EQ(view.LastSnapFlags(), 1u) << c.name;
        } else {
            EXPECT_EQ(mat, Matrix3()) << c.name << ": the matrix is left alone";
            EXPECT_EQ(mat.flags, Matrix3::MAT_IDENT) << c.name;
        }
    }

    // Through the host's creation mode: one press makes the node there.
    INode* node = CreateObjectByMouse(GetGlimwellClassDesc(), &view, {{MOUSE_POINT, 0, mouse, 0}});
    ASSERT_NE(node, nullptr);
    EXPECT_NE(dynamic_cast<Glimwell*>(node->GetObjectRef()), nullptr);
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(), snapped);
    // Removes the node that creation added, so later tests start with an empty scene.
    HostApp::ResetScene();
}

TEST(GlimwellObject, TheParameterSlotAnswersForABlockTheHostPutThere) {
    auto* object = new Glimwell;
    // The slot stays null until ReplaceReference fills it.
    EXPECT_EQ(object->GetReference(0), nullptr) << "the class declares no block to make";
    ParamBlockDesc2 desc(4, L"parameters", nullptr, 0, 0);
    auto* block = new IParamBlock2(&desc);
    object->ReplaceReference(0, block);
    EXPECT_EQ(object->GetParamBlock(0), block);
    EXPECT_EQ(object->GetParamBlock(5), block) << "whatever the index";
    EXPECT_EQ(object->SubAnim(2), block);
    // Lookup by ID compares against the block's own ID, 4 here, so ID 3 finds nothing.
    EXPECT_EQ(object->GetParamBlockByID(4), block);
    EXPECT_EQ(object->GetParamBlockByID(3), nullptr);

    // The host deletes the block: the slot forgets it.
    block->NotifyTargetDeleted();
    delete block;
    EXPECT_EQ(object->GetReference(0), nullptr);
    EXPECT_EQ(object->GetParamBlockByID(4), nullptr);
    // Heap objects are released through DeleteThis, not delete.
    object->DeleteThis();
}

TEST(GlimwellObject, EditingHandsTheObjectToItsClassDescriptor) {
    Glimwell object;
    Glimwell other;
    GlimwellClassDesc* desc = GetGlimwellClassDesc();
    // BeginEditParams registers this object as the descriptor's edited object, and only
    // EndEditParams from that same object clears it.
    object.BeginEditParams(nullptr, 0, nullptr);
    EXPECT_EQ(desc->EditedObject(), &object);
    other.EndEditParams(nullptr, 0, nullptr);
    EXPECT_EQ(desc->EditedObject(), &object) << "only the edited object's end closes the edit";
    object.EndEditParams(nullptr, 0, &other);
    EXPECT_EQ(desc->EditedObject(), nullptr);
}

TEST(GlimwellObject, AClonesSlotHoldsTheBlocksCloneAndItsHandOffIsEmpty) {
    auto* object = new Glimwell;
    INode* model = reinterpret_cast<INode*>(0x1000);
    object->SetModelNodes({model});
    object->SetInstances({Record(0, 1)});
    ParamBlockDesc2 desc(4, L"parameters", nullptr, 0, 0);
    auto* block = new IParamBlock2(&desc);
    object->ReplaceReference(0, block);

    RemapDir remap;
    // Clone records the mapping from source to clone in remap, clones the block into the clone's
    // slot under its own mapping, and copies neither model nodes nor records.
    auto* clone = dynamic_cast<Glimwell*>(object->Clone(remap));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(remap.FindMapping(object), clone);
    IParamBlock2* cloned = clone->GetParamBlock(0);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, block);
    EXPECT_EQ(remap.FindMapping(block), cloned);
    EXPECT_EQ(cloned->ID(), 4);
    EXPECT_TRUE(clone->CopyModelNodes().empty());
    EXPECT_TRUE(clone->CopyInstances().empty());
    EXPECT_EQ(object->CopyInstances().size(), 1u) << "the source keeps its hand-off";

    // Without a block, the clone's slot stays empty.
    RemapDir second;
    auto* bare = new Glimwell;
    auto* bareClone = dynamic_cast<Glimwell*>(bare->Clone(second));
    ASSERT_NE(bareClone, nullptr);
    EXPECT_EQ(bareClone->GetReference(0), nullptr);
    // Each of the four heap objects is released once through DeleteThis.
    for (Glimwell* g : {object, clone, bare, bareClone}) g->DeleteThis();
}
