// instancer_bench: one frame of the render-time instancer through the
// renderer stand-in, from the hand-off to the frame's end, for a rising number
// of instance records up to a million; the time per record must stay flat.
//
//   instancer_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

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

// The hand-off (copying the records in), render begin, one frame on a render
// thread (every sub instance made, placed and deleted) and render end. The
// renderer stand-in only counts what it makes: its records of every call
// would cost more than the instancer.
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
        object->SetModelNodes(models);
        object->SetInstances(records);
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

}  // namespace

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
