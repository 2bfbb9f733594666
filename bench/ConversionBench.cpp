// object_bench, conversion and export: the samples of a scatter object joined
// into one mesh per model, made into instanced nodes on layers, and written
// as a matrix file; and the instanced nodes taken out of the scene again.
// Samples are spread over 4 groups and 8 scene models of 12 to 19 triangles.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchScatter.h"
#include "host/host_app.h"
#include "object/Conversion.h"
#include "object/Tessmoor.h"
#include "settings/TextUtilities.h"

using namespace Cobblane;

namespace {

constexpr int kGroups = 4;
constexpr int kModels = 8;

TriObject* SmallModel(int faces) {
    TriObject* tri = CreateNewTriObject();
    tri->mesh = StripMesh(faces);
    return tri;
}

// A scatter object on its own node with `samples` samples of scene models.
// The scene keeps it, and the nodes the conversions make, until a benchmark
// that measures taking nodes out of the scene closes it.
Tessmoor* ScatterWith(int64_t samples) {
    Interface* core = GetCOREInterface();
    auto* obj = new Tessmoor(false);
    INode* node = core->CreateObjectNode(obj);
    node->SetName(L"Scatter");
    obj->models.records.resize(kModels);
    for (int n = 0; n < kModels; ++n) {
        INode* model = core->CreateObjectNode(SmallModel(12 + n));
        model->SetName(L"Model " + std::to_wstring(n));
        obj->SetModelNode(n, model);
        obj->models.records[static_cast<size_t>(n)].name = model->GetName();
        obj->RefreshModelMesh(n);
    }
    std::mt19937 random(7);
    SpreadSamples(*obj, kGroups, kModels, samples, random);
    return obj;
}

void SetCounters(benchmark::State& state, int64_t samples) {
    state.SetComplexityN(samples);
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(samples) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void ConvertToMeshPerModel(benchmark::State& state) {
    const int64_t samples = state.range(0);
    Tessmoor* obj = ScatterWith(samples);
    int64_t faces = 0;
    for (auto _ : state) {
        std::vector<ConvertedMesh> meshes;
        if (!obj->BuildConvertedMeshes(meshes, false, true, L"Scatter", 0))
            state.SkipWithError("the object was busy");
        faces = 0;
        for (const ConvertedMesh& m : meshes) faces += m.mesh.getNumFaces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
    SetCounters(state, samples);
}

void ConvertToInstances(benchmark::State& state) {
    const int64_t samples = state.range(0);
    Tessmoor* obj = ScatterWith(samples);
    obj->SetExportFlags(true, true);
    for (auto _ : state) obj->ConvertToInstances();
    SetCounters(state, samples);
}

// A fresh scene whose scatter object of `samples` samples has been converted
// to instances, a node a sample on layers per group and model; the nodes the
// conversion made, in the order it made them.
std::vector<INode*> ConvertedScene(int64_t samples) {
    HostApp::ResetScene();
    Tessmoor* obj = ScatterWith(samples);
    obj->SetExportFlags(true, true);
    INode* root = GetCOREInterface()->GetRootNode();
    const int before = root->NumberOfChildren();
    obj->ConvertToInstances();
    std::vector<INode*> made;
    for (int i = before; i < root->NumberOfChildren(); ++i) made.push_back(root->GetChildNode(i));
    return made;
}

// The user deletes the converted nodes, one by one in the order they were made.
void DeleteConvertedNodes(benchmark::State& state) {
    const int64_t samples = state.range(0);
    Interface* core = GetCOREInterface();
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<INode*> made = ConvertedScene(samples);
        state.ResumeTiming();
        for (INode* node : made) core->DeleteNode(node, FALSE);
    }
    SetCounters(state, samples);
}

// The scene holding the converted nodes is closed: every node goes, first child first.
void CloseConvertedScene(benchmark::State& state) {
    const int64_t samples = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        ConvertedScene(samples);
        state.ResumeTiming();
        HostApp::ResetScene();
    }
    SetCounters(state, samples);
}

// User and system CPU time of the process so far, in milliseconds.
std::pair<double, double> ProcessTimes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// user_ms and sys_ms split the CPU time of an export: formatting in the
// process, the file's pages in the kernel.
void ExportMatrices(benchmark::State& state) {
    const int64_t samples = state.range(0);
    Tessmoor* obj = ScatterWith(samples);
    const std::string path = "/tmp/object_bench_export_" + std::to_string(::getpid()) + ".txt";
    const auto before = ProcessTimes();
    for (auto _ : state)
        if (!obj->ExportMatrices(Utf8ToWide(path))) state.SkipWithError("the file was not written");
    const auto after = ProcessTimes();
    const double runs = static_cast<double>(state.iterations());
    state.counters["user_ms"] = (after.first - before.first) / runs;
    state.counters["sys_ms"] = (after.second - before.second) / runs;
    std::remove(path.c_str());
    SetCounters(state, samples);
}

}  // namespace

BENCHMARK(ConvertToMeshPerModel)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Every run adds its nodes to the scene, so the runs are few.
BENCHMARK(ConvertToInstances)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(DeleteConvertedNodes)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(CloseConvertedScene)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ExportMatrices)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ConvertToMeshPerModel)
    ->Name("Smoke/ConvertToMeshPerModel")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertToInstances)
    ->Name("Smoke/ConvertToInstances")
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteConvertedNodes)
    ->Name("Smoke/DeleteConvertedNodes")
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ExportMatrices)->Name("Smoke/ExportMatrices")->Arg(1000)->Unit(benchmark::kMillisecond);
