// The engine's surface: the scatter object fills the parameters for each
// group and drives Reset, AddObstacles, then Prepare, Compute and Commit.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "DistributionParameters.h"
#include "IReportProgress.h"
#include "Mesh.h"
#include "Sample.h"

namespace DistributionLibrary {

class IAlgorithm {
public:
    IAlgorithm() = default;
    IAlgorithm(const IAlgorithm&) = delete;
    IAlgorithm& operator=(const IAlgorithm&) = delete;
    virtual ~IAlgorithm() = default;

    // Starts a run: empties the obstacles and clears the run's counters.
    virtual bool Reset() = 0;
    // Sets up one group from the parameters, the mesh and the obstacles.
    virtual bool Prepare() = 0;
    // Places the group's samples into the results; clears the cancel flag.
    virtual bool Compute() = 0;
    // Turns the results into obstacles and frees the group's working state.
    virtual bool Commit() = 0;
    virtual bool ClearObstacles() = 0;
    // radius: the largest scale times outer radius among the samples.
    virtual bool AddObstacles(std::vector<Sample> samples, double radius) = 0;

    // May be called from another thread while a run goes on.
    void SetCancel();
    void ClearCancel();
    const std::vector<Sample>& GetResults() const { return results; }
    // Moves the last Compute's samples out: Commit then makes none of them
    // obstacles, for a caller that generates no later group.
    std::vector<Sample> TakeResults() { return std::exchange(results, {}); }
    double GetLargestRadius() const { return largestRadius; }
    void SetMesh(const Mesh* target) { mesh = target; }
    void SetProgress(IReportProgress* sink) { progress = sink; }

    DistributionParameters parameters;

protected:
    bool IsCancelled() const;

    std::vector<Sample> obstacles;
    std::vector<Sample> results;
    double largestRadius = 0.0;
    const Mesh* mesh = nullptr;
    IReportProgress* progress = nullptr;

private:
    // Read before every dart, from every area thread: an atomic flag costs a
    // plain load there, where a lock would make the threads write one line.
    std::atomic<bool> cancel{false};
};

}  // namespace DistributionLibrary
