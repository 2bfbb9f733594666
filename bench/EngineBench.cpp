// engine_bench: samples per second, memory and spacing of the dart-throwing
// engine on built-in targets.
//
//   engine_bench [--points_dir=DIR] [Google Benchmark flags]
//
// --points_dir writes each benchmark's placed positions to DIR/<name>.xyz, one
// "x y z" line per sample, for checking with an independent tool. The program
// exits with status 1 when any run placed two copies closer than allowed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DartAlgorithm.h"
#include "EngineRuns.h"
#include "Footprints.h"
#include "MemoryProbe.h"
#include "MeshBuilders.h"
#include "ModelShapes.h"
#include "SpacingCheck.h"
#include "TestDoubles.h"

using namespace DistributionLibrary;

namespace {

using DistributionLibrary::Mesh;

std::string pointsDir;
bool spacingFailed = false;

// The most recent target stays built between benchmarks that share it; only one
// is held, so large targets do not add up in the memory figures.
const Mesh& target(const std::string& name, const std::function<Mesh()>& build) {
    static std::string current;
    static std::unique_ptr<Mesh> mesh;
    if (!mesh || current != name) {
        mesh.reset();
        mesh = std::make_unique<Mesh>(build());
        current = name;
    }
    return *mesh;
}

struct Target {
    std::string name;
    std::function<Mesh()> build;
};

Target square() {
    return {"square", [] { return fixtures::makeSquare(100); }};
}
Target grid() {
    return {"grid1000", [] { return fixtures::makeQuadGrid(100, 1000); }};
}
Target sphere() {
    return {"icosphere6", [] { return fixtures::makeIcosphere(50, 6); }};
}
Target hills() {
    return {"heightfield1000", [] { return fixtures::makeHeightfield(100, 1000, 10); }};
}
Target wideHills() {
    return {"heightfield1000x1000", [] { return fixtures::makeHeightfield(1000, 1000, 100); }};
}
Target smallHills() {
    return {"heightfield30", [] { return fixtures::makeHeightfield(30, 30, 3); }};
}
Target tinySquare() {
    return {"square10", [] { return fixtures::makeSquare(10); }};
}
Target tinyHills() {
    return {"heightfield16", [] { return fixtures::makeHeightfield(16, 16, 1.5); }};
}

// Three models from small host meshes: a set of rocks and a set of trees and
// grass, scale and spacing ranges, footprint prisms tested, a patchy mask.
DistributionParameters realisticParameters(ITextureSource* mask) {
    std::vector<ModelFootprint> table(3);
    BuildModelFootprint(fixtures::makeRockMesh(), table[0]);
    BuildModelFootprint(fixtures::makeTreeMesh(), table[1]);
    BuildModelFootprint(fixtures::makeGrassMesh(), table[2]);
    DistributionParameters p = fixtures::fairParameters(0.3, 11);
    p.models = fixtures::makeModelChoice(std::move(table),
                                         {{{{0, 1.0}}, 1.0}, {{{1, 1.0}, {2, 4.0}}, 2.0}});
    p.minDistance = 0.3;
    p.maxDistance = 0.8;
    p.minScale = 0.5;
    p.maxScale = 1.2;
    p.convexHull = true;
    p.mask = mask;
    return p;
}

// A pebble whose footprint reaches 0.165 from its origin.
ModelFootprint pebbleFootprint() {
    ModelFootprint pebble;
    BuildModelFootprint(fixtures::makeFrustumMesh(8, 0.165, 0.1, 0.06), pebble);
    return pebble;
}

// Grass tufts whose footprint reaches 0.6 from their origin, scale 0.9-1.1,
// no hull test, no mask: with a distance below the tufts' reach the
// footprints, not the distance, keep the copies apart. Mixed, one set holds
// the tufts (probability 0.8) and pebbles (0.2), as grass is scattered.
DistributionParameters tuftParameters(double distance, int32_t limit, bool mixed) {
    std::vector<ModelFootprint> table(1);
    BuildModelFootprint(fixtures::makeGrassMesh(), table[0]);
    std::vector<fixtures::WeightedModel> models = {{0, 1.0}};
    if (mixed) {
        table.push_back(pebbleFootprint());
        models = {{0, 0.8}, {1, 0.2}};
    }
    DistributionParameters p = fixtures::fairParameters(distance, 1);
    p.models = fixtures::makeModelChoice(std::move(table), {{models, 1.0}});
    p.minScale = 0.9;
    p.maxScale = 1.1;
    p.limit = limit;
    return p;
}

void writePoints(const std::string& benchmarkName, const std::vector<Sample>& samples) {
    std::string file = benchmarkName;
    for (char& c : file)
        if (c == '/' || c == ':') c = '_';
    const std::string path = pointsDir + "/" + file + ".xyz";
    std::ofstream out(path);
    char line[96];
    for (const Point3D& p : fixtures::positionsOf(samples)) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
        out << line;
    }
    if (!out) std::fprintf(stderr, "could not write %s\n", path.c_str());
}

struct RunOutcome {
    std::vector<Sample> placed;
    double seconds = 0;  // Prepare, Compute and Commit
    double prepareSeconds = 0, computeSeconds = 0;
    size_t areas = 0;           // parallel areas of the run
    double remainderShare = 0;  // share of the kept weight thrown in the remainder pass
    int64_t darts = 0;          // darts thrown, over all areas
    double engineBytes = 0, processPeak = 0;
    EngineHoldings held;  // what the group held at the end of Compute
};

// One group on a fresh algorithm.
RunOutcome runOnce(const Mesh& mesh, const DistributionParameters& parameters) {
    RunOutcome outcome;
    bench::MemoryProbe memory;
    memory.start();
    fixtures::RecordingProgress progress;
    auto algorithm = std::make_unique<DartAlgorithm>();
    algorithm->SetMesh(&mesh);
    algorithm->SetProgress(&progress);
    algorithm->Reset();
    algorithm->parameters = parameters;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    };
    const Clock::time_point start = Clock::now();
    algorithm->Prepare();
    outcome.prepareSeconds = since(start);
    outcome.areas = algorithm->AreaCount();
    outcome.remainderShare = algorithm->RemainderWeightShare();
    const Clock::time_point computeStart = Clock::now();
    algorithm->Compute();
    outcome.computeSeconds = since(computeStart);
    outcome.placed = algorithm->GetResults();
    outcome.darts = algorithm->DartCount();
    outcome.held = algorithm->Holdings();
    algorithm->Commit();
    outcome.seconds = since(start);
    outcome.engineBytes = static_cast<double>(memory.peakSinceStart());
    outcome.processPeak = static_cast<double>(memory.processPeak());
    return outcome;
}

// Mean single-threaded seconds per set-up, for the parallel runs' speed-up.
std::map<std::string, double> singleThreadSeconds;

// One group per iteration; the time covers Prepare, Compute and Commit.
// `required` is the distance every pair must keep. `setup` names the set-up
// and target without the mode, so that a parallel run finds its
// single-threaded counterpart.
void runScatter(benchmark::State& state, const std::string& name, const std::string& setup,
                const Target& t, const std::function<DistributionParameters(const Mesh&)>& make,
                double required, bool multithread) {
    const Mesh& mesh = target(t.name, t.build);
    DistributionParameters parameters = make(mesh);
    parameters.multithread = multithread;
    double samples = 0, darts = 0, seconds = 0, engineBytes = 0, processPeak = 0;
    RunOutcome last;
    size_t violations = 0;
    bool written = false;
    for (auto _ : state) {
        last = RunOutcome();  // the previous results must not count in this run's memory
        last = runOnce(mesh, parameters);
        state.SetIterationTime(last.seconds);
        seconds += last.seconds;
        engineBytes = last.engineBytes;
        processPeak = last.processPeak;
        samples += static_cast<double>(last.placed.size());
        darts += static_cast<double>(last.darts);
        const fixtures::SpacingReport report = fixtures::checkSpacing(last.placed, required);
        violations += report.violations + report.nonFinite;
        if (!pointsDir.empty() && !written) {
            writePoints(name, last.placed);
            written = true;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["samples"] = samples / runs;
    state.counters["samples_per_second"] = samples / seconds;
    state.counters["darts_per_second"] = darts / seconds;
    state.counters["darts_per_sample"] = samples > 0 ? darts / samples : 0.0;
    state.counters["engine_MiB"] = engineBytes / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = processPeak / (1024.0 * 1024.0);
    state.counters["bytes_per_sample"] = samples > 0 ? engineBytes / (samples / runs) : 0.0;
    state.counters["violations"] = static_cast<double>(violations);
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
    state.counters["peak_bytes_per_sample"] =
        last.placed.empty() ? 0.0 : processPeak / static_cast<double>(last.placed.size());
    // Nodes and records held at the end of the last run's Compute.
    state.counters["choosable_nodes"] = static_cast<double>(last.held.choosableNodes);
    state.counters["level_slots"] = static_cast<double>(last.held.levelSlots);
    state.counters["nodes_in_use"] = static_cast<double>(last.held.nodesInUse);
    state.counters["node_slots"] = static_cast<double>(last.held.nodeSlots);
    state.counters["grid_records"] = static_cast<double>(last.held.gridRecords);
    // Shares of the last run's time: set-up (nodes, pre-split, areas) and throwing.
    state.counters["setup_ms"] = last.prepareSeconds * 1000.0;
    state.counters["prepare_share"] = last.prepareSeconds / last.seconds;
    state.counters["compute_share"] = last.computeSeconds / last.seconds;
    if (!multithread) {
        singleThreadSeconds[setup] = seconds / runs;
    } else {
        auto single = singleThreadSeconds.find(setup);
        if (single == singleThreadSeconds.end()) {
            parameters.multithread = false;
            single = singleThreadSeconds.emplace(setup, runOnce(mesh, parameters).seconds).first;
        }
        state.counters["areas"] = static_cast<double>(last.areas);
        state.counters["remainder_share"] = last.remainderShare;
        state.counters["speedup"] = single->second / (seconds / runs);
    }
    if (violations) {
        spacingFailed = true;
        state.SkipWithError("copies placed closer than allowed");
    }
}

void registerFair(const std::string& prefix, const Target& t, double r, bool multithread) {
    const std::string setup = t.name + "/r:" + std::to_string(r).substr(0, 3);
    const std::string name = prefix + "/" + setup;
    benchmark::RegisterBenchmark(
        name.c_str(),
        [name, setup, t, r, multithread](benchmark::State& state) {
            runScatter(
                state, name, "Fair/" + setup, t,
                [r](const Mesh&) { return fixtures::fairParameters(r, 1); }, r, multithread);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

void registerRealistic(const std::string& prefix, const Target& t, bool multithread) {
    const std::string name = prefix + "/" + t.name;
    benchmark::RegisterBenchmark(
        name.c_str(),
        [name, t, multithread](benchmark::State& state) {
            const Mesh& mesh = target(t.name, t.build);
            fixtures::PatternTexture mask(mesh, 25.0);
            runScatter(
                state, name, "Realistic/" + t.name, t,
                [&mask](const Mesh&) { return realisticParameters(&mask); },
                realisticParameters(nullptr).minDistance, multithread);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

// The tufts (mixed with pebbles or not) at a distance and limit; `required`
// is the least centre distance of two copies of the smallest model at the
// smallest scale.
void registerTufts(const std::string& prefix, const Target& t, double distance, int32_t limit,
                   bool multithread, bool mixed = false) {
    const std::string setup = t.name + "/distance:" + std::to_string(distance).substr(0, 5) +
                              "/limit:" + std::to_string(limit);
    const std::string name = prefix + "/" + setup;
    ModelFootprint grass;
    BuildModelFootprint(fixtures::makeGrassMesh(), grass);
    const double smallest = mixed ? pebbleFootprint().outerRadius : grass.outerRadius;
    const double required = distance + 2 * 0.9 * smallest - 1e-9;
    benchmark::RegisterBenchmark(
        name.c_str(),
        [=](benchmark::State& state) {
            runScatter(
                state, name, (mixed ? "TuftsMixed/" : "Tufts/") + setup, t,
                [=](const Mesh&) { return tuftParameters(distance, limit, mixed); }, required,
                multithread);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--points_dir=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            pointsDir = argv[i] + std::strlen(flag);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());

    registerFair("Smoke/Fair", tinySquare(), 1.0, false);
    registerRealistic("Smoke/Realistic", tinyHills(), false);
    registerFair("Smoke/Parallel", tinySquare(), 1.0, true);
    registerTufts("Smoke/Tufts", smallHills(), 0.336, 1000000, false);
    registerTufts("Smoke/TuftsMixed", smallHills(), 0.336, 1000000, false, true);
    // Each target's parallel run follows its single-threaded runs, so the
    // target is built once and the speed-up finds its baseline.
    const std::pair<Target, std::vector<double>> fair[] = {{square(), {1.0, 0.2}},
                                                           {grid(), {1.0, 0.2}},
                                                           {sphere(), {1.0, 0.4}},
                                                           {hills(), {1.0, 0.2}}};
    for (const auto& [t, radii] : fair) {
        for (double r : radii) registerFair("Fair", t, r, false);
        for (double r : radii) registerFair("Parallel", t, r, true);
    }
    registerRealistic("Realistic", hills(), false);
    registerRealistic("RealisticParallel", hills(), true);
    // Footprints wider than the distance, and the same tufts kept apart by a
    // distance wider than their footprints. One run each: the large ones
    // take minutes, and their memory figures want a process each.
    for (const bool multithread : {false, true}) {
        const std::string prefix = multithread ? "TuftsParallel" : "Tufts";
        for (const int32_t limit : {200000, 1000000})
            registerTufts(prefix, wideHills(), 0.336, limit, multithread);
        registerTufts(prefix, wideHills(), 1.5, 1000000, multithread);
    }
    // Tufts mixed with pebbles, whose footprints reach less than the
    // distance: one model wider than the spacing is enough for ground no
    // copy can take around every copy.
    for (const bool multithread : {false, true})
        for (const int32_t limit : {200000, 1000000})
            registerTufts(multithread ? "TuftsMixedParallel" : "TuftsMixed", wideHills(), 0.336,
                          limit, multithread, true);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (spacingFailed) {
        std::fprintf(stderr, "engine_bench: copies were placed closer than allowed\n");
        return 1;
    }
    return 0;
}
