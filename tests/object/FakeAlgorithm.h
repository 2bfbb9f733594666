// An algorithm that records how the generation job drives it and places a
// scripted number of samples per Compute. Compute can be held at a gate, so
// that a test decides what happens while a group is being placed.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/IAlgorithm.h"

class FakeAlgorithm : public DistributionLibrary::IAlgorithm {
public:
    struct Obstacles {
        size_t count;
        double radius;
    };

    bool Reset() override {
        Record("Reset");
        return true;
    }
    bool Prepare() override {
        Record("Prepare");
        prepared.push_back(parameters);
        if (progress != nullptr) progress->Start(1000);
        return true;
    }
    bool Compute() override {
        Record("Compute");
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            inCompute = true;
            gateChanged.notify_all();
        }
        if (onGate) onGate();
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            gateChanged.wait(lock, [this] { return !holdCompute; });
            inCompute = false;
        }
        results.clear();
        const int32_t count = counts.empty() ? 0 : counts.front();
        if (!counts.empty()) counts.pop_front();
        // A cancel ends the group after half of its samples, as the engine
        // stops after its current dart.
        const int32_t placed = IsCancelled() ? count / 2 : count;
        for (int32_t i = 0; i < placed; ++i) {
            DistributionLibrary::Sample s;
            s.triangle = i;
            s.model = 0;
            s.scale = 1.0;
            results.push_back(s);
            if (progress != nullptr && (i + 1) % 10 == 0) progress->Report(i + 1);
        }
        largestRadius = radius;
        ClearCancel();
        return true;
    }
    bool Commit() override {
        Record("Commit");
        if (progress != nullptr) progress->Finish(static_cast<int32_t>(results.size()));
        results.clear();
        return true;
    }
    bool ClearObstacles() override {
        Record("ClearObstacles");
        return true;
    }
    bool AddObstacles(std::vector<DistributionLibrary::Sample> samples, double r) override {
        Record("AddObstacles");
        obstacles.push_back({samples.size(), r});
        return true;
    }

    // Holds every following Compute until Release.
    void Hold() {
        std::lock_guard<std::mutex> lock(gateMutex);
        holdCompute = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(gateMutex);
        holdCompute = false;
        gateChanged.notify_all();
    }
    // Waits until a Compute sits at the gate.
    void WaitInCompute() {
        std::unique_lock<std::mutex> lock(gateMutex);
        gateChanged.wait(lock, [this] { return inCompute; });
    }
    // Whether a Compute has reached the gate and not yet passed it.
    bool InCompute() {
        std::lock_guard<std::mutex> lock(gateMutex);
        return inCompute;
    }
    bool CancelSet() const { return IsCancelled(); }
    const DistributionLibrary::Mesh* MeshSet() const { return mesh; }
    DistributionLibrary::IReportProgress* ProgressSet() const { return progress; }

    // Called on the worker when a Compute reaches the gate, before it waits.
    std::function<void()> onGate;
    std::deque<int32_t> counts;
    double radius = 0.5;
    std::vector<std::string> calls;
    std::vector<Obstacles> obstacles;
    std::vector<DistributionLibrary::DistributionParameters> prepared;

private:
    void Record(const char* call) { calls.emplace_back(call); }

    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool holdCompute = false;
    bool inCompute = false;
};
