#include <gtest/gtest.h>

#include <cstring>

#include "InstancerFixtures.h"

using namespace Cobblane;
using namespace InstancerFixtures;

namespace {

int destructions = 0;

class CountedGlimwell : public Glimwell {
public:
    ~CountedGlimwell() override { ++destructions; }
};

}  // namespace

TEST(GlimwellObject, RenderObjectPartIsTheSecondBaseAndDeletingThroughItDestroysOnce) {
    destructions = 0;
    auto* object = new CountedGlimwell;
    Animatable* asAnimatable = object;
    void* part = asAnimatable->GetInterface(VUtils::I_VRENDEROBJECT);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part, static_cast<VUtils::VRenderObject*>(object));
    EXPECT_NE(part, static_cast<void*>(asAnimatable)) << "the part sits after the host bases";
    EXPECT_EQ(asAnimatable->GetInterface(0x20122003), nullptr);

    asAnimatable->ReleaseInterface(VUtils::I_VRENDEROBJECT, part);
    EXPECT_EQ(destructions, 0) << "releasing the part leaves the object alone";

    delete static_cast<VUtils::VRenderObject*>(part);
    EXPECT_EQ(destructions, 1);
}

TEST(GlimwellObject, HandOffCopiesWhatItIsGivenAndKeepsOnlyTheLastVectors) {
    Glimwell object;
    INode* a = reinterpret_cast<INode*>(0x1000);
    INode* b = reinterpret_cast<INode*>(0x2000);
    std::vector<INode*> nodes = {a, b};
    std::vector<InstanceRecord> first = {Record(0, 1), Record(1, 2)};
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
    EXPECT_EQ(std::memcmp(&copy[1], &first.emplace_back(Record(1, 2)), sizeof(InstanceRecord)), 0)
        << "every byte, the flags word included";

    // A copy handed out is the caller's own.
    copy[0].modelIndex = 9;
    EXPECT_EQ(object.CopyInstances()[0].modelIndex, 0);

    const std::vector<InstanceRecord> second = {Record(3, 3)};
    EXPECT_TRUE(object.SetInstances(second));
    ASSERT_EQ(object.CopyInstances().size(), 1u);
    EXPECT_EQ(object.CopyInstances()[0].modelIndex, 3);
    EXPECT_TRUE(object.SetInstances({}));
    EXPECT_TRUE(object.CopyInstances().empty());
    EXPECT_TRUE(object.SetModelNodes({}));
    EXPECT_TRUE(object.CopyModelNodes().empty());
}

TEST(GlimwellObject, InstanceRecordBytesAreTheModelIndexThenAHostMatrix) {
    const InstanceRecord record = Record(-2, 5);
    unsigned char bytes[56];
    static_assert(sizeof(bytes) == sizeof(InstanceRecord), "56 bytes");
    std::memcpy(bytes, &record, sizeof(bytes));
    int32_t index;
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
    object.GetWorldBoundBox(0, nullptr, nullptr, box);
    object.GetLocalBoundBox(0, nullptr, nullptr, box);
    object.GetDeformBBox(0, box);
    EXPECT_EQ(box.pmin, Point3(1, 2, 3)) << "the caller's box is left as it was";
    EXPECT_EQ(box.pmax, Point3(4, 5, 6));

    BOOL needDelete = TRUE;
    // The host's view is never read here.
    alignas(16) unsigned char viewStorage[64] = {};
    Mesh* mesh = object.GetRenderMesh(0, nullptr, *reinterpret_cast<View*>(viewStorage), needDelete);
    EXPECT_FALSE(needDelete);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNumFaces(), 0);
}
