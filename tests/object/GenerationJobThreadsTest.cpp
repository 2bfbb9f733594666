// The job's worker thread and its cancel protocol, with an algorithm held at
// a gate inside Compute. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include "object/AlgorithmWorkerThread.h"
#include "FakeAlgorithm.h"

using namespace Cobblane;

namespace {

std::unique_ptr<Group> NewGroup(const wchar_t* name) {
    auto group = std::make_unique<Group>(GroupDefaults());
    group->name = name;
    group->useLimit = false;
    ModelSet set;
    set.enabled = true;
    set.probability = 1.0f;
    set.models.resize(1);
    group->modelSets[PreloadedSets].push_back(set);
    return group;
}

void GiveInputs(AlgorithmWorkerThread& job, FakeAlgorithm& algorithm, int groupCount) {
    std::vector<std::unique_ptr<Group>> groups;
    for (int i = 0; i < groupCount; ++i) groups.push_back(NewGroup(L"G"));
    job.SetInputs(nullptr, &algorithm, DistributionLibrary::Mesh(), GenerationOptions(),
                  std::vector<ModelRecord>(1),
                  std::vector<DistributionLibrary::ModelFootprint>(1),
                  {{ModelKey{0, 0, 0}, 0}}, std::move(groups), Matrix3(), false, {});
}

}  // namespace

TEST(GenerationJobThreads, StartHandsTheEngineTheReporterAndClearsItsCancel) {
    FakeAlgorithm algorithm;
    algorithm.counts = {30};
    algorithm.SetCancel();
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 1);
    job.Start();
    job.Join();
    EXPECT_EQ(algorithm.ProgressSet(), &job.Progress());
    EXPECT_EQ(job.Groups()[0]->samples.size(), 30u);
    EXPECT_TRUE(job.Finished());
}

// The engine stops the group in progress; that group still gets its samples,
// its display order and its commit, and no later group is started.
TEST(GenerationJobThreads, CancelMidGroupEndsThatGroupAndSkipsTheRest) {
    FakeAlgorithm algorithm;
    algorithm.counts = {40, 40, 40};
    algorithm.Hold();
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 3);
    job.Start();
    algorithm.WaitInCompute();
    job.CancelOrClose();
    EXPECT_TRUE(algorithm.CancelSet());
    algorithm.Release();
    job.Join();

    EXPECT_FALSE(job.Finished());
    const std::vector<std::string> expected = {"Reset", "Prepare", "Compute", "Commit",
                                               "ClearObstacles"};
    EXPECT_EQ(algorithm.calls, expected);
    EXPECT_EQ(job.Groups()[0]->samples.size(), 20u);
    EXPECT_EQ(job.Groups()[0]->displayOrder.size(), 20u);
    EXPECT_TRUE(job.Groups()[1]->samples.empty());
    EXPECT_TRUE(job.Groups()[2]->samples.empty());
    // The engine's own flag ends with the Compute it stopped.
    EXPECT_FALSE(algorithm.CancelSet());
}

// Cancel after the end asks the dialog to close and leaves the finished run
// as it is; the engine is not told anything.
TEST(GenerationJobThreads, CancelAfterTheEndLeavesTheRunFinished) {
    FakeAlgorithm algorithm;
    algorithm.counts = {12, 7};
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 2);
    job.Start();
    job.Join();
    ASSERT_TRUE(job.Finished());
    job.CancelOrClose();
    EXPECT_TRUE(job.Finished());
    EXPECT_FALSE(algorithm.CancelSet());
    EXPECT_EQ(job.Groups()[1]->samples.size(), 7u);
}

// A job whose dialog never started it can be cancelled and deleted.
TEST(GenerationJobThreads, JobNeverStartedIsNotFinished) {
    FakeAlgorithm algorithm;
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 1);
    job.CancelOrClose();
    job.Join();
    EXPECT_FALSE(job.Finished());
    EXPECT_TRUE(algorithm.calls.empty());
}
