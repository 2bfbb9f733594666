/*
 * Tests a Glimwell instancer while FrameDriver takes it through render begin, frames and render
 * end. Each usable instance record becomes one sub instance of its model's render object, placed
 * by the record's transform, with the record's position as its ID, and deleted at frame end.
 * Records with a negative index, an index past the models, or a model without render object are
 * skipped. Other tests cover release under odd call orders, the BSDF and shade path through the
 * node's material, the recording switch, and frames made on all render threads.
 */
#include <gtest/gtest.h>

#include "FrameDriver.h"
#include "InstancerFixtures.h"
#include "instancer/VRayInstancerInstance.h"

using namespace Cobblane;
using namespace InstancerFixtures;
using RenderStandIn::ModelAnswer;

namespace {

// Gives these tests InstancerScene's set-up and tear-down under their own suite name.
class InstancerFrame : public InstancerScene {};

// Returns, in order, the recorded calls on the sub instance with this serial; serial k belongs to
// the k-th made sub instance, and calls on render objects carry a negative instance, so they never
// match.
std::vector<std::string> CallsOf(int serial) {
    std::vector<std::string> out;
    for (const auto& call : RenderStandIn::Calls())
        if (call.instance == serial) out.push_back(call.what);
    return out;
}

}  // namespace

// Models A (owned render object), B (none), C (kept by the renderer); records
// naming them, indices past the models and a negative one.
TEST_F(InstancerFrame, RecordsBecomeSubInstancesOfTheirModelsRenderObjectsOnAnyRenderThread) {
    INode* a = MakeModelNode(L"A");
    INode* b = MakeModelNode(L"B");
    INode* c = MakeModelNode(L"C");
    RenderStandIn::SetModelAnswer(b, ModelAnswer::None);
    RenderStandIn::SetModelAnswer(c, ModelAnswer::KeptElsewhere);
    // Of ordinals 0 to 5, record 1 names B, which has no render object, record 2 is past the three
    // models and record 3 is negative, so only records 0, 4 and 5 make sub instances.
    const std::vector<InstanceRecord> records = {Record(0, 0), Record(1, 1), Record(5, 2),
                                                 Record(-1, 3), Record(2, 4), Record(0, 5)};
    AddInstancer({a, b, c}, records);
    struct Expected {
        int ordinal;
        const wchar_t* object;
    };
    const Expected expected[] = {{0, L"A"}, {4, L"C"}, {5, L"A"}};

    // Thread index 3 of 4, index 0, and the calling thread (no render thread).
    for (int threadIndex : {3, 0, -1}) {
        SCOPED_TRACE("render thread " + std::to_string(threadIndex));
        // Each pass resets the render state and then sets the model answers again after the reset.
        RenderStandIn::ResetRender();
        RenderStandIn::SetModelAnswer(b, ModelAnswer::None);
        RenderStandIn::SetModelAnswer(c, ModelAnswer::KeptElsewhere);
        // Four render threads; with threadIndex -1 the frame runs on the calling thread, and the
        // sub instances then report -1.
        FrameDriver driver(4);
        ASSERT_TRUE(driver.RenderBegin(0));
        EXPECT_EQ(driver.RenderInstanceCount(), 1) << "only the instancer node renders itself";
        ASSERT_TRUE(driver.Frame(0, threadIndex));
        const auto made = driver.MadeInstances();
        ASSERT_EQ(made.size(), 3u);
        for (size_t k = 0; k < made.size(); ++k) {
            SCOPED_TRACE("sub instance " + std::to_string(k));
            EXPECT_EQ(made[k].object, expected[k].object);
            EXPECT_EQ(made[k].instanceID, expected[k].ordinal);
            EXPECT_EQ(made[k].renderID, 1);
            // Each sub instance reads its parent transform, is static, is made under the instancer
            // node's render ID, and uses the record's transform for both open and close.
            EXPECT_TRUE(made[k].readParent);
            EXPECT_EQ(made[k].threadIndex, threadIndex);
            EXPECT_EQ(made[k].kind, VUtils::VRenderParentTransform2::kindStatic);
            EXPECT_TRUE(SameTwelve(made[k].open, records[expected[k].ordinal].transform));
            EXPECT_TRUE(SameTwelve(made[k].close, records[expected[k].ordinal].transform));
            EXPECT_EQ(made[k].registeredUnder, instancerNode);
            EXPECT_TRUE(made[k].deleted) << "gone at frame end";
            // Every sub instance goes through its whole life within the one frame, in exactly this
            // order.
            EXPECT_EQ(CallsOf(static_cast<int>(k)),
                      (std::vector<std::string>{"newRenderInstance", "instance renderBegin",
                                                "instance frameBegin", "instance compileGeometry",
                                                "instance frameEnd", "instance renderEnd",
                                                "deleteRenderInstance"}));
        }
        // The parent-transform extension installed for the frame must be gone by frame end.
        EXPECT_EQ(driver.Core().numExtensions(), 0) << "the parent transform is removed";
        ASSERT_TRUE(driver.RenderEnd(0));
    }
}

TEST_F(InstancerFrame, ThreeFramesLeaveNoInstanceAndNoOwnedRenderObjectBehind) {
    INode* a = MakeModelNode(L"A");
    INode* c = MakeModelNode(L"C");
    RenderStandIn::SetModelAnswer(c, ModelAnswer::KeptElsewhere);
    AddInstancer({a, c}, {Record(0, 0), Record(1, 1), Record(1, 2)});
    {
        FrameDriver driver(2);
        ASSERT_TRUE(driver.RenderBegin(0));
        // Render begin makes one render object per model, A's owned one and C's kept one, and both
        // count as live until they are released.
        EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 2);
        for (int frame = 0; frame < 3; ++frame) {
            // Frames run at times 0, 160 and 320 on threads 0, 1 and 0; each frame's three sub
            // instances are gone by its end, nine in all.
            ASSERT_TRUE(driver.Frame(frame * 160, frame % 2));
            EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0) << "frame " << frame;
        }
        EXPECT_EQ(driver.MadeInstances().size(), 9u);
        ASSERT_TRUE(driver.RenderEnd(0));
    }
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0);
    EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 0);

    // The owned render object is ended, then deleted by the instancer; the
    // kept one is ended and left to the renderer.
    std::vector<std::string> aCalls, cCalls;
    for (const auto& call : RenderStandIn::Calls())
        if (call.instance < 0) (call.object == L"A" ? aCalls : cCalls).push_back(call.what);
    const std::vector<std::string> frames = {"frameBegin", "frameEnd", "frameBegin",
                                             "frameEnd",   "frameBegin", "frameEnd"};
    std::vector<std::string> expected = {"renderBegin"};
    expected.insert(expected.end(), frames.begin(), frames.end());
    expected.push_back("renderEnd");
    expected.push_back("deleted");
    EXPECT_EQ(aCalls, expected);
    EXPECT_EQ(cCalls, expected) << "the renderer deletes its own after the instances end";
}

TEST_F(InstancerFrame, RecordsOfAModelWithoutRenderObjectAreSkippedAndTheOthersStillRender) {
    INode* a = MakeModelNode(L"A");
    INode* b = MakeModelNode(L"B");
    RenderStandIn::SetModelAnswer(a, ModelAnswer::None);
    // A gives no render object, so only B's records, at positions 1 and 3, make sub instances.
    AddInstancer({a, b}, {Record(0, 0), Record(1, 1), Record(0, 2), Record(1, 3)});
    FrameDriver driver(1);
    driver.RenderBegin(0);
    driver.Frame(0, 0);
    const auto made = driver.MadeInstances();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].instanceID, 1);
    EXPECT_EQ(made[1].instanceID, 3) << "instance IDs are the records' positions, with gaps";
}

TEST_F(InstancerFrame, NullModelNodesAndNodesThatEvaluateToNothingAreSourcesWithoutRenderObject) {
    // A node created with no object evaluates to nothing; it and the null entry must both count as
    // models without render object.
    INode* empty = GetCOREInterface()->CreateObjectNode(nullptr);
    INode* a = MakeModelNode(L"A");
    AddInstancer({nullptr, empty, a}, {Record(0, 0), Record(1, 1), Record(2, 2)});
    FrameDriver driver(1);
    driver.RenderBegin(0);
    driver.Frame(0, 0);
    const auto made = driver.MadeInstances();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].object, L"A");
    EXPECT_EQ(made[0].instanceID, 2);
}

TEST_F(InstancerFrame, WithoutRecordsOrModelsNothingIsMadeAndNoExtensionStaysInstalled) {
    INode* a = MakeModelNode(L"A");
    for (bool withModels : {true, false}) {
        SCOPED_TRACE(withModels ? "models, no records" : "no models");
        RenderStandIn::ResetRender();
        Glimwell object;
        if (withModels) object.SetModelNodes({a});
        // With models there are no records; without models the one record indexes past an empty
        // list, so either way nothing is made.
        object.SetInstances(withModels ? std::vector<InstanceRecord>{}
                                       : std::vector<InstanceRecord>{Record(0, 0)});
        VUtils::VRayCore core(2);
        // The render instance is driven by hand here, without FrameDriver, so its sub-instance
        // list can be read in the middle of the frame.
        VUtils::VRenderInstance* inst = object.newRenderInstance(a, &core, 0);
        ASSERT_NE(inst, nullptr);
        inst->renderBegin(0, &core);
        inst->frameBegin(0, &core);
        EXPECT_TRUE(static_cast<VRayInstancerInstance*>(inst)->SubInstances().empty());
        // With nothing to make, no parent-transform extension is installed at all.
        EXPECT_EQ(core.numExtensions(), 0);
        inst->frameEnd(&core);
        inst->renderEnd(&core);
        object.deleteRenderInstance(inst);
        EXPECT_TRUE(RenderStandIn::MadeInstances().empty());
        EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 0);
    }
}

// A renderer that stops half way: a frame begun twice, a render begun twice,
// and an instance deleted in the middle of a frame.
TEST_F(InstancerFrame, AbnormalSequencesReleaseEverythingOnce) {
    INode* a = MakeModelNode(L"A");
    Glimwell object;
    object.SetModelNodes({a});
    object.SetInstances({Record(0, 0), Record(0, 1)});
    VUtils::VRayCore core(1);
    VUtils::VRenderInstance* inst = object.newRenderInstance(a, &core, 0);
    ASSERT_NE(inst, nullptr);

    // Each frameBegin first drops the previous frame's sub instances, so two stay two; a second
    // renderBegin releases the sub instances and the render object before making a new one.
    inst->renderBegin(0, &core);
    inst->frameBegin(0, &core);
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 2);
    inst->frameBegin(1, &core);
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 2) << "the first frame's copies are gone";

    inst->renderBegin(2, &core);
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0);
    EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 1) << "the first render object was released";

    inst->frameBegin(3, &core);
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 2);
    // Deleting the render instance in the middle of a frame releases both the live sub instances
    // and the render object.
    object.deleteRenderInstance(inst);
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0);
    EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 0);
}

TEST_F(InstancerFrame, BSDFComesFromTheNodesRenderMaterialAndGoesBackToIt) {
    Glimwell object;
    INode* node = GetCOREInterface()->CreateObjectNode(new TriObject);
    auto* material = new RenderStandIn::FakeRenderMtl;
    VUtils::VRayCore core(1);
    VUtils::VRayContext rc;

    // Without a material on the node, newBSDF returns null and deleteBSDF accepts null.
    auto* plain = static_cast<VRayInstancerInstance*>(object.newRenderInstance(node, &core, 0));
    EXPECT_EQ(plain->newBSDF(rc, 0), nullptr) << "no material";
    plain->deleteBSDF(rc, nullptr);
    object.deleteRenderInstance(plain);

    node->SetMtl(material);
    auto* inst = static_cast<VRayInstancerInstance*>(object.newRenderInstance(node, &core, 0));
    // queryInterface returns the instance itself cast to each interface it implements, namely
    // BSDF, shade data and shade instance; an unknown ID gives null.
    auto* bsdf = static_cast<VUtils::BSDFInterface*>(inst->queryInterface(VUtils::EXT_BSDF));
    ASSERT_EQ(bsdf, static_cast<VUtils::BSDFInterface*>(inst));
    // newBSDF passes its flags on to the material, deleteBSDF hands the sampler back to it, and
    // shade is forwarded to it likewise.
    VUtils::BSDFSampler* sampler = bsdf->newBSDF(rc, 6);
    EXPECT_NE(sampler, nullptr);
    EXPECT_EQ(material->bsdfsMade, 1);
    EXPECT_EQ(material->lastFlags, 6);
    bsdf->deleteBSDF(rc, sampler);
    EXPECT_EQ(material->bsdfsReleased, 1);
    inst->shade(rc);
    EXPECT_EQ(material->shades, 1);
    EXPECT_EQ(inst->queryInterface(VUtils::EXT_SHADE_DATA),
              static_cast<VUtils::DefaultVRayShadeData*>(inst));
    EXPECT_EQ(inst->queryInterface(VUtils::EXT_OBJECT_SHADE_INSTANCE),
              static_cast<VUtils::ObjectShadeInstance*>(inst));
    EXPECT_EQ(inst->queryInterface(0x12345678), nullptr);
    object.deleteRenderInstance(inst);
}

// The benchmark's switch: with recording off the stand-in counts what it makes
// and records nothing; switched on again, it records as before.
TEST_F(InstancerFrame, WithRecordingOffInstancesAreCountedButNeitherCallsNorInstancesRecorded) {
    INode* a = MakeModelNode(L"A");
    INode* b = MakeModelNode(L"B");
    // Record 2 names model 7, past the two models, so three sub instances are made per frame.
    AddInstancer({a, b}, {Record(0, 0), Record(1, 1), Record(7, 2), Record(0, 3)});
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        RenderStandIn::ResetRender();
        RenderStandIn::SetRecording(recording);
        {
            FrameDriver driver(2);
            EXPECT_TRUE(driver.RenderBegin(0));
            EXPECT_TRUE(driver.Frame(0, 1));
            EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0);
            EXPECT_TRUE(driver.RenderEnd(0));
        }
        // Recording is turned back on before the checks so later tests record; the made count
        // still includes the three made while it was off.
        RenderStandIn::SetRecording(true);
        EXPECT_EQ(RenderStandIn::MadeInstanceCount(), 3);
        EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 0);
        EXPECT_EQ(RenderStandIn::MadeInstances().size(), recording ? 3u : 0u);
        EXPECT_EQ(RenderStandIn::Calls().empty(), !recording);
    }
}

// A frame large enough to be made on all render threads: every usable record
// becomes exactly one sub instance, placed by its own record, whichever
// render thread made it.
TEST_F(InstancerFrame, ALargeFrameIsMadeOnTheRenderThreadsWithEachRecordsPlacement) {
    INode* a = MakeModelNode(L"A");
    INode* b = MakeModelNode(L"B");
    INode* c = MakeModelNode(L"C");
    // Twice the parallel-creation threshold plus 3001 records, with model indices cycling 0, 1, 2,
    // 3.
    const int count = 2 * VRayInstancerInstance::kParallelCreation + 3001;
    // Model 1 has no render object and model 3 is not there: their records are skipped.
    std::vector<InstanceRecord> records;
    for (int i = 0; i < count; ++i) records.push_back(Record(i % 4, i));
    AddInstancer({a, b, c}, records);
    const wchar_t* names[] = {L"A", L"B", L"C"};

    for (int threadIndex : {2, -1}) {
        SCOPED_TRACE("frame on render thread " + std::to_string(threadIndex));
        RenderStandIn::ResetRender();
        RenderStandIn::SetModelAnswer(b, ModelAnswer::None);
        RenderStandIn::SetModelAnswer(c, ModelAnswer::KeptElsewhere);
        FrameDriver driver(4);
        ASSERT_TRUE(driver.RenderBegin(0));
        ASSERT_TRUE(driver.Frame(0, threadIndex));
        const auto made = driver.MadeInstances();
        size_t usable = 0;
        for (const InstanceRecord& record : records)
            usable += record.modelIndex == 0 || record.modelIndex == 2 ? 1 : 0;
        ASSERT_EQ(made.size(), usable);
        // Counts sub instances per record, to show that each usable record is made exactly once
        // and every other record never, whichever thread made it.
        std::vector<int> madeFor(static_cast<size_t>(count), 0);
        for (const auto& inst : made) {
            ASSERT_GE(inst.instanceID, 0);
            ASSERT_LT(inst.instanceID, count);
            const InstanceRecord& record = records[static_cast<size_t>(inst.instanceID)];
            const std::string which = "record " + std::to_string(inst.instanceID);
            ++madeFor[static_cast<size_t>(inst.instanceID)];
            EXPECT_EQ(inst.object, names[record.modelIndex]) << which;
            EXPECT_TRUE(inst.readParent) << which;
            EXPECT_TRUE(SameTwelve(inst.open, record.transform)) << which;
            EXPECT_TRUE(SameTwelve(inst.close, record.transform)) << which;
            EXPECT_EQ(inst.kind, VUtils::VRenderParentTransform2::kindStatic) << which;
            // Even when the frame runs on the calling thread (-1), every sub instance of a frame
            // this large is made on one of the four render threads.
            EXPECT_GE(inst.threadIndex, 0) << which;
            EXPECT_LT(inst.threadIndex, 4) << which;
            EXPECT_EQ(inst.registeredUnder, instancerNode) << which;
            EXPECT_TRUE(inst.deleted) << which;
        }
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(madeFor[static_cast<size_t>(i)], i % 4 == 0 || i % 4 == 2 ? 1 : 0)
                << "record " << i;
        EXPECT_EQ(driver.Core().numExtensions(), 0) << "the parent transform is removed";
        ASSERT_TRUE(driver.RenderEnd(0));
        // Frame end has deleted every sub instance, whichever thread made it.
        EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0);
    }
}
