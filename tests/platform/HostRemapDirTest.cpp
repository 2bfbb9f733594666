#include <gtest/gtest.h>

#include "host_sdk.h"

namespace {

// A material shared by two slots must come out as one copy shared by the two
// slots of the clone, as a host clone keeps the sharing of its source.
TEST(HostRemapDirTest, CloneRefClonesEachTargetOnceAndKeepsSharing) {
    MultiMtl* source = NewDefaultMultiMtl();
    source->SetName(L"Display");
    source->SetNumSubMtls(3);
    StdMat* shared = NewDefaultStdMat();
    shared->SetName(L"Rock");
    shared->SetDiffuse(Color(0.25f, 0.5f, 0.75f), 0);
    source->SetSubMtl(0, shared);
    source->SetSubMtl(2, shared);

    RemapDir remap;
    auto* copy = static_cast<MultiMtl*>(remap.CloneRef(source));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->GetName(), L"Display");
    ASSERT_EQ(copy->NumSubMtls(), 3);
    auto* sub = static_cast<StdMat*>(copy->GetSubMtl(0));
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub, shared);
    EXPECT_EQ(copy->GetSubMtl(2), sub);
    EXPECT_EQ(copy->GetSubMtl(1), nullptr);
    EXPECT_EQ(sub->GetName(), L"Rock");
    EXPECT_EQ(sub->GetDiffuse(0).b, 0.75f);

    EXPECT_EQ(remap.FindMapping(source), copy);
    EXPECT_EQ(remap.FindMapping(shared), sub);
    EXPECT_EQ(remap.CloneRef(source), copy);
    EXPECT_EQ(remap.NumEntries(), 2);

    // The copy holds its own references: the source goes without taking it along.
    source->DeleteThis();
    EXPECT_EQ(copy->GetSubMtl(0), sub);
    copy->DeleteThis();
}

TEST(HostRemapDirTest, NullAndUnclonableTargetsGiveNoClone) {
    RemapDir remap;
    EXPECT_EQ(remap.CloneRef(nullptr), nullptr);
    ReferenceTarget plain;
    EXPECT_EQ(remap.CloneRef(&plain), nullptr);
    EXPECT_EQ(remap.FindMapping(&plain), nullptr);
    EXPECT_EQ(remap.NumEntries(), 0);
}

}  // namespace
