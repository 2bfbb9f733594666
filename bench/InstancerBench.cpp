// instancer_bench: one frame of the render-time instancer through the
// renderer stand-in, from the hand-off to the frame's end, for a rising number
// of instance records up to a million; the time per record must stay flat.
//
//   instancer_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "FrameDriver.h"
#include "instancer/Glimwell.h"
#include "host/host_app.h"

namespace {

// Two models, records alternating between them, each placed apart.
std::vector<InstanceRecord> Records(int count) {
    std::vector<InstanceRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        InstanceRecord& record = records[static_cast<size_t>(i)];
        record.modelIndex = i % 2;
        record.transform = TransMatrix(Point3(static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0.0f));
    }
    return records;
}

// The hand-off (the records moved in), render begin, one frame on a render
// thread of four (every sub instance made on the four render threads,
// placed and deleted) and render end. The renderer stand-in only counts what
// it makes: its records of every call would cost more than the instancer.
void InstancerFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RenderStandIn::SetRecording(false);
    const std::vector<InstanceRecord> records = Records(count);
    Interface* core = GetCOREInterface();
    std::vector<INode*> models = {core->CreateObjectNode(new TriObject),
                                  core->CreateObjectNode(new TriObject)};
    auto* object = new Cobblane::Glimwell;
    core->CreateObjectNode(object);
    for (auto _ : state) {
        // The scatter object builds its records for the hand-off and moves them over.
        state.PauseTiming();
        std::vector<InstanceRecord> handed = records;
        state.ResumeTiming();
        object->SetModelNodes(models);
        object->SetInstances(std::move(handed));
        FrameDriver driver(4);
        driver.RenderBegin(0);
        driver.Frame(0, 1);
        driver.RenderEnd(0);
        state.PauseTiming();
        if (RenderStandIn::MadeInstanceCount() != count)
            state.SkipWithError("not every record became an instance");
        if (RenderStandIn::LiveFakeInstances() != 0)
            state.SkipWithError("instances left after the render");
        RenderStandIn::ResetRender();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
    HostApp::ResetScene();
    RenderStandIn::SetRecording(true);
}

// A further frame of a render under way: every sub instance made on the four
// render threads, placed and deleted again, in the memory the frames before
// it took. first_ms is the render's first frame (wall time), which takes
// that memory.
void InstancerNextFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RenderStandIn::SetRecording(false);
    Interface* core = GetCOREInterface();
    std::vector<INode*> models = {core->CreateObjectNode(new TriObject),
                                  core->CreateObjectNode(new TriObject)};
    auto* object = new Cobblane::Glimwell;
    core->CreateObjectNode(object);
    object->SetModelNodes(models);
    object->SetInstances(Records(count));
    {
        FrameDriver driver(4);
        driver.RenderBegin(0);
        const auto start = std::chrono::steady_clock::now();
        driver.Frame(0, 1);
        state.counters["first_ms"] = std::chrono::duration<double, std::milli>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
        int64_t frames = 1;
        for (auto _ : state) {
            driver.Frame(0, 1);
            ++frames;
        }
        if (RenderStandIn::MadeInstanceCount() != frames * count)
            state.SkipWithError("not every record became an instance in every frame");
        driver.RenderEnd(0);
    }
    if (RenderStandIn::LiveFakeInstances() != 0) state.SkipWithError("instances left after the render");
    RenderStandIn::ResetRender();
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
    HostApp::ResetScene();
    RenderStandIn::SetRecording(true);
}

}  // namespace

BENCHMARK(InstancerNextFrame)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InstancerFrame)
    ->Name("Smoke/InstancerFrame")
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
// The frame runs on a render thread: the CPU time is the whole process's.
BENCHMARK(InstancerFrame)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Arg(4000000)
    ->MeasureProcessCPUTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
