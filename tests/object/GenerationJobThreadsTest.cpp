// The job's worker thread and its cancel protocol, with an algorithm held at
// a gate inside Compute. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include "FakeAlgorithm.h"
#include "OneModelJobInputs.h"
#include "object/AlgorithmWorkerThread.h"

using namespace Cobblane;

TEST(GenerationJobThreads, StartHandsTheEngineTheReporterAndClearsItsCancel) {
    FakeAlgorithm algorithm;
    algorithm.counts = {30};
    algorithm.SetCancel();
    AlgorithmWorkerThread job;
    GiveOneModelInputs(job, algorithm, OneModelGroups(1));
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
    GiveOneModelInputs(job, algorithm, OneModelGroups(3));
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
    GiveOneModelInputs(job, algorithm, OneModelGroups(2));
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
    GiveOneModelInputs(job, algorithm, OneModelGroups(1));
    job.CancelOrClose();
    job.Join();
    EXPECT_FALSE(job.Finished());
    EXPECT_TRUE(algorithm.calls.empty());
}
