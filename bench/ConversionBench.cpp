// object_bench, conversion and export: the samples of a scatter object joined
// into one mesh per model, made into instanced nodes on layers, and written
// as a matrix file. Samples are spread over 4 groups and 8 scene models of
// 12 to 19 triangles.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchScatter.h"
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
// The scene keeps it, and the nodes the conversions make, to the end of the
// process: taking tens of thousands of nodes out of the stand-in's scene is
// not what is measured.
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

void ExportMatrices(benchmark::State& state) {
    const int64_t samples = state.range(0);
    Tessmoor* obj = ScatterWith(samples);
    const std::string path = "/tmp/object_bench_export_" + std::to_string(::getpid()) + ".txt";
    for (auto _ : state)
        if (!obj->ExportMatrices(Utf8ToWide(path))) state.SkipWithError("the file was not written");
    std::remove(path.c_str());
    SetCounters(state, samples);
}

}  // namespace

BENCHMARK(ConvertToMeshPerModel)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Every run adds its nodes to the scene, so the runs are few.
BENCHMARK(ConvertToInstances)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ExportMatrices)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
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
BENCHMARK(ExportMatrices)->Name("Smoke/ExportMatrices")->Arg(1000)->Unit(benchmark::kMillisecond);
