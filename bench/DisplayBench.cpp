// object_bench, display: building the per-node display items of a scatter
// object, every sample shown as an instance of its model. Samples are spread
// over 4 groups and 8 models, with random display orders; half the models'
// items are edged, so each of their samples also gets a decorated overlay
// when edges are shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>

#include "BenchScatter.h"
#include "object/Tessmoor.h"

using namespace Cobblane;
using namespace MaxSDK::Graphics;

namespace {

constexpr int kGroups = 4;
constexpr int kModels = 8;

// A scatter object holding `samples` samples; the caller deletes it.
Tessmoor* ScatterWith(int64_t samples) {
    auto* obj = new Tessmoor(false);
    for (int n = 0; n < kModels; ++n) {
        ModelRecord record;
        record.mesh = StripMesh(12 + n);
        obj->models.records.push_back(record);
        DistributionLibrary::ModelFootprint footprint;
        footprint.outerRadius = 0.5 + n;
        obj->models.footprints.push_back(footprint);
    }
    std::mt19937 random(7);
    SpreadSamples(*obj, kGroups, kModels, samples, random);
    for (const GroupEntry& entry : obj->groups) {
        Group& group = *entry;
        group.displayOrder.resize(group.samples.size());
        std::iota(group.displayOrder.begin(), group.displayOrder.end(), 0);
        std::shuffle(group.displayOrder.begin(), group.displayOrder.end(), random);
    }
    obj->BuildMesh(0);
    return obj;
}

// Builds the display items after a change of the keep bits, unless `redraw`
// is set: a redraw with nothing changed since the last update reuses the
// kept transforms. first_ms is the object's first build (wall time), which
// also takes the memory that later builds reuse.
void BuildDisplayItems(benchmark::State& state, bool edges, bool redraw) {
    const int64_t samples = state.range(0);
    std::unique_ptr<Tessmoor, void (*)(Tessmoor*)> obj(ScatterWith(samples),
                                                       [](Tessmoor* o) { o->DeleteThis(); });
    UpdateDisplayContext display;
    display.SetShowEdges(edges);
    UpdateNodeContext nodeContext;
    size_t items = 0;
    // The first build, which also takes the memory that later builds reuse.
    {
        RenderItemHandleArray container;
        const auto start = std::chrono::steady_clock::now();
        obj->UpdateInstanceRenderItems(display, nodeContext, container);
        state.counters["first_ms"] = std::chrono::duration<double, std::milli>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
    }
    for (auto _ : state) {
        // As a delete action changes the keep bits.
        if (!redraw) ++obj->deletion.keepBitsRevision;
        RenderItemHandleArray container;
        if (!obj->UpdateInstanceRenderItems(display, nodeContext, container))
            state.SkipWithError("the display update failed");
        items = container.GetNumberOfRenderItems();
        benchmark::DoNotOptimize(items);
    }
    state.SetComplexityN(samples);
    state.counters["items"] = static_cast<double>(items);
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(samples) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void DisplayItems(benchmark::State& state) { BuildDisplayItems(state, false, false); }
void DisplayItemsEdged(benchmark::State& state) { BuildDisplayItems(state, true, false); }
void DisplayItemsRedraw(benchmark::State& state) { BuildDisplayItems(state, false, true); }

}  // namespace

BENCHMARK(DisplayItems)
    ->Arg(62500)
    ->Arg(250000)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(DisplayItemsEdged)
    ->Arg(62500)
    ->Arg(250000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(DisplayItemsRedraw)
    ->Arg(1000000)
    ->Arg(4000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayItems)->Name("Smoke/DisplayItems")->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
