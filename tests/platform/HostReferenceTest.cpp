/*
 * Checks the host's reference system: linking and unlinking through ReplaceReference, deleting
 * targets that lose their last dependent, and message propagation. It also covers node and layer
 * deletion, cascading frees through materials, notification callbacks and forced heap failures.
 * CountedTarget counts its destructions; Holder is a maker on the stack that records every message
 * it receives. The fixture resets the scene after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/host_app.h"
#include "host_sdk.h"

namespace {

// A target that counts its deletions.
class CountedTarget : public ReferenceTarget {
public:
    // The counter must outlive the target, since the destructor increments it.
    explicit CountedTarget(int* deletions) : deletions_(deletions) {}
    ~CountedTarget() override { ++*deletions_; }

private:
    int* deletions_;
};

// A maker with three slots; slot 2 refuses everything. It records the
// messages it receives.
class Holder : public ReferenceTarget {
public:
    // Reports three slots but stores only two: GetReference gives null for slot 2 and SetReference
    // ignores it, which is how slot 2 refuses.
    int NumRefs() override { return 3; }
    RefTargetHandle GetReference(int i) override { return i < 2 ? slots[i] : nullptr; }
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle sender, PartID&, RefMessage message,
                               BOOL) override {
        received.push_back({sender, message});
        return REF_SUCCEED;
    }
    // Holders live on the stack and deletion is expected to stop at them, so they report
    // themselves as not auto-deletable.
    bool IsAutoDeletable() override { return false; }

    RefTargetHandle slots[2] = {nullptr, nullptr};
    std::vector<std::pair<RefTargetHandle, RefMessage>> received;

protected:
    void SetReference(int i, RefTargetHandle target) override {
        if (i < 2) slots[i] = target;
    }
};

class HostReferenceTest : public ::testing::Test {
protected:
    void TearDown() override { HostApp::ResetScene(); }
};

}  // namespace

TEST_F(HostReferenceTest, ReplaceReferenceLinksUnlinksAndDeletesUnreferencedTargets) {
    int deletions = 0;
    Holder holder;
    auto* a = new CountedTarget(&deletions);
    auto* b = new CountedTarget(&deletions);
    holder.ReplaceReference(0, a);
    holder.ReplaceReference(1, a);
    // Two slots holding a still list the holder only once as a's dependent.
    EXPECT_EQ(a->GetDependents(), std::vector<ReferenceMaker*>{&holder});
    holder.ReplaceReference(0, b);
    EXPECT_EQ(deletions, 0) << "a is still held by slot 1";
    // Clearing slot 1 removes a's last dependent, so a is deleted.
    holder.ReplaceReference(1, nullptr);
    EXPECT_EQ(deletions, 1) << "a lost its last dependent";
    EXPECT_EQ(holder.slots[1], nullptr);

    // A slot that does not take the target links nothing.
    auto* c = new CountedTarget(&deletions);
    // Slot 2 stores nothing, so c gains no dependent; index 7 lies beyond NumRefs and fails.
    holder.ReplaceReference(2, c);
    EXPECT_FALSE(c->HasDependents());
    EXPECT_EQ(holder.ReplaceReference(7, c), REF_FAIL);
    c->DeleteThis();
    // Dropping b from slot 0 deletes it, which makes three deletions: a, c and b.
    holder.DeleteAllRefsFromMe();
    EXPECT_EQ(deletions, 3);
}

TEST_F(HostReferenceTest, MessagesPropagateThroughDependentsButDeletionStopsAtHolders) {
    int deletions = 0;
    auto* leaf = new CountedTarget(&deletions);
    Holder middle, top;
    middle.ReplaceReference(0, leaf);
    top.ReplaceReference(0, &middle);
    // middle passes the change on to top, which sees middle rather than leaf as the sender.
    leaf->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    ASSERT_EQ(top.received.size(), 1u);
    EXPECT_EQ(top.received[0].first, &middle) << "the sender is the direct target";

    // Only the direct dependent hears of the deletion and clears its slot; the target itself is
    // freed only by DeleteThis.
    leaf->NotifyTargetDeleted();
    EXPECT_EQ(middle.received.back().second, REFMSG_TARGET_DELETED);
    EXPECT_EQ(top.received.size(), 1u);
    EXPECT_EQ(middle.slots[0], nullptr);
    EXPECT_EQ(deletions, 0) << "the host deletes the target itself afterwards";
    leaf->DeleteThis();
    // Unlinks middle before both holders go out of scope.
    top.DeleteAllRefsFromMe();
}

TEST_F(HostReferenceTest, DeletingANodeTellsHoldersClearsTheirSlotsAndReleasesItsObject) {
    Interface* core = GetCOREInterface();
    TriObject* tri = CreateNewTriObject();
    INode* node = core->CreateObjectNode(tri);
    node->SetName(L"Rock");
    INode* child = core->CreateObjectNode(nullptr);
    node->AttachChild(child);
    Holder holder;
    // Two slots hold the same node, yet the deletion message comes once and both slots are
    // cleared.
    holder.ReplaceReference(0, node);
    holder.ReplaceReference(1, node);
    const ULONG handle = node->GetHandle();
    EXPECT_EQ(core->GetINodeByName(L"Rock"), node);
    EXPECT_EQ(core->GetINodeByHandle(handle), node);

    const int redraws = HostApp::RedrawCount();
    core->DeleteNode(node);
    ASSERT_EQ(holder.received.size(), 1u);
    EXPECT_EQ(holder.received[0].second, REFMSG_TARGET_DELETED);
    EXPECT_EQ(holder.slots[0], nullptr);
    EXPECT_EQ(holder.slots[1], nullptr);
    EXPECT_EQ(core->GetINodeByHandle(handle), nullptr);
    // Deleting a parent moves its child to the scene root instead of deleting it.
    EXPECT_EQ(child->GetParentNode(), core->GetRootNode());
    EXPECT_EQ(HostApp::RedrawCount(), redraws + 1);
    ASSERT_EQ(HostApp::DeletedNodes().size(), 1u);
    EXPECT_EQ(HostApp::DeletedNodes()[0].name, L"Rock");
}

TEST_F(HostReferenceTest, AMakerGoingFreesATargetAndWhatOnlyThatTargetHeldOnce) {
    // The outer material holds the inner one and, again, the inner one's
    // paint: freeing the inner frees the paint before the outer lets go of it.
    Interface* core = GetCOREInterface();
    // Five targets follow: paint, inner, outer, the tri object and the node. Deleting the node
    // must free all of them, the shared paint only once.
    const size_t before = HostApp::LiveReferenceTargets();
    StdMat* paint = NewDefaultStdMat();
    MultiMtl* inner = NewDefaultMultiMtl();
    inner->SetNumSubMtls(1);
    inner->SetSubMtl(0, paint);
    MultiMtl* outer = NewDefaultMultiMtl();
    outer->SetNumSubMtls(2);
    outer->SetSubMtl(0, inner);
    outer->SetSubMtl(1, paint);
    INode* node = core->CreateObjectNode(CreateNewTriObject());
    node->SetMtl(outer);
    EXPECT_EQ(HostApp::LiveReferenceTargets(), before + 5);
    core->DeleteNode(node);
    EXPECT_EQ(HostApp::LiveReferenceTargets(), before);
}

TEST_F(HostReferenceTest, NodeEvaluatesItsObjectAndHidesItWhenAsked) {
    TriObject* tri = CreateNewTriObject();
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    EXPECT_EQ(node->EvalWorldState(0).obj, tri);
    node->Hide(TRUE);
    // A hidden node evaluates to no object unless TRUE is passed as the second argument.
    EXPECT_EQ(node->EvalWorldState(0, FALSE).obj, nullptr);
    EXPECT_EQ(node->EvalWorldState(0, TRUE).obj, tri);
}

TEST_F(HostReferenceTest, LayerManagerCreatesFindsAndDeletesByName) {
    auto* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    ASSERT_NE(layers, nullptr);
    ILayer* trees = layers->CreateLayer(L"Trees");
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(layers->CreateLayer(L"Trees"), nullptr) << "names are unique";
    EXPECT_EQ(layers->GetLayer(L"Trees"), trees);
    // "0" names the default layer.
    EXPECT_FALSE(layers->DeleteLayer(L"0")) << "the default layer stays";

    INode* node = GetCOREInterface()->CreateObjectNode(nullptr);
    trees->AddToLayer(node);
    EXPECT_FALSE(layers->DeleteLayer(L"Trees")) << "a layer with nodes stays";
    // Moving the node to layer 0 empties Trees so that it can be deleted.
    layers->GetLayer(0)->AddToLayer(node);

    Holder holder;
    holder.ReplaceReference(0, trees);
    EXPECT_TRUE(layers->DeleteLayer(L"Trees"));
    EXPECT_EQ(holder.slots[0], nullptr);
    EXPECT_EQ(holder.received.back().second, REFMSG_TARGET_DELETED);
    EXPECT_EQ(layers->GetLayer(L"Trees"), nullptr);

    HostApp::FailLayerCreation(true);
    EXPECT_EQ(layers->CreateLayer(L"Rocks"), nullptr);
}

namespace {

// The number of calls and the last code seen, for the Counter passed as a registration's
// parameter.
struct Counter {
    int calls = 0;
    int lastCode = 0;
};

void Count(void* param, NotifyInfo* info) {
    auto* c = static_cast<Counter*>(param);
    ++c->calls;
    c->lastCode = info->intcode;
}

// RemoveOther receives a null parameter, so the Counter it unregisters is passed through this
// global.
Counter* removeDuringBroadcast = nullptr;
void RemoveOther(void*, NotifyInfo*) {
    UnRegisterNotification(Count, removeDuringBroadcast, NOTIFY_PRE_EXPORT);
}

}  // namespace

TEST_F(HostReferenceTest, NotificationsReachRegisteredCallbacksOfTheirCodeOnly) {
    const size_t before = HostApp::NotificationCount();
    Counter a, b;
    EXPECT_TRUE(RegisterNotification(Count, &a, NOTIFY_PRE_EXPORT));
    // The same function, parameter and code registered twice is accepted but kept once, so the
    // count rises by two, not three.
    EXPECT_TRUE(RegisterNotification(Count, &a, NOTIFY_PRE_EXPORT));
    EXPECT_TRUE(RegisterNotification(Count, &b, NOTIFY_POST_EXPORT));
    EXPECT_EQ(HostApp::NotificationCount(), before + 2);
    BroadcastNotification(NOTIFY_PRE_EXPORT);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(a.lastCode, NOTIFY_PRE_EXPORT);

    // A callback unregistered by an earlier one during a broadcast is not called.
    removeDuringBroadcast = &a;
    UnRegisterNotification(Count, &a, NOTIFY_PRE_EXPORT);
    // Registered before Count comes back, so RemoveOther runs first in the broadcast and removes
    // Count before its turn.
    RegisterNotification(RemoveOther, nullptr, NOTIFY_PRE_EXPORT);
    RegisterNotification(Count, &a, NOTIFY_PRE_EXPORT);
    BroadcastNotification(NOTIFY_PRE_EXPORT);
    EXPECT_EQ(a.calls, 1);

    EXPECT_TRUE(UnRegisterNotification(RemoveOther, nullptr, NOTIFY_PRE_EXPORT));
    // RemoveOther already removed this registration, so the call fails.
    EXPECT_FALSE(UnRegisterNotification(Count, &a, NOTIFY_PRE_EXPORT));
    EXPECT_TRUE(UnRegisterNotification(Count, &b, NOTIFY_POST_EXPORT));
    EXPECT_EQ(HostApp::NotificationCount(), before);
}

TEST_F(HostReferenceTest, HeapOperatorsCanBeMadeToFail) {
    // One forced failure: the next allocation returns null and the one after succeeds.
    HostApp::FailHeapAllocations(1);
    EXPECT_EQ(MaxHeapOperators::operator new(16, std::nothrow), nullptr);
    void* p = MaxHeapOperators::operator new(16, std::nothrow);
    EXPECT_NE(p, nullptr);
    MaxHeapOperators::operator delete(p);
}
