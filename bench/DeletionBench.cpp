// object_bench, deletion: the scatter object's deletion tools on many samples.
//
// Samples stand in 4 groups on a ground of 40 x 40 quads, 1000 units across,
// seen from a perspective view above it. Each benchmark's argument is the
// total sample count; every timed iteration starts from the same state.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "host/host_app.h"
#include "host_sdk.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

constexpr int kGroups = 4;
constexpr float kHalfSize = 500.0f;
constexpr int kQuads = 40;

INode* GroundNode() {
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    const int side = kQuads + 1;
    mesh.setNumVerts(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mesh.setVert(y * side + x, -kHalfSize + 2 * kHalfSize * x / kQuads,
                         -kHalfSize + 2 * kHalfSize * y / kQuads, 0.0f);
    mesh.setNumFaces(2 * kQuads * kQuads);
    int f = 0;
    for (int y = 0; y < kQuads; ++y)
        for (int x = 0; x < kQuads; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * side + x);
            mesh.getFace(f++).setVerts(a, a + 1, a + 1 + side);
            mesh.getFace(f++).setVerts(a, a + 1 + side, a + side);
        }
    return GetCOREInterface()->CreateObjectNode(tri);
}

// A scatter object showing count samples spread evenly at random over the
// ground, with a pending deletion open.
struct Scene {
    Tessmoor* object = nullptr;
    std::vector<std::vector<DistributionLibrary::Sample>> samples;
    ViewExp view;

    explicit Scene(int count) {
        HostApp::ResetScene();
        object = new Tessmoor(false);
        GetCOREInterface()->CreateObjectNode(object);
        object->ReplaceReference(Tessmoor::TARGET_REF, GroundNode());
        object->generation.distributionMesh.boxMin = {-kHalfSize, -kHalfSize, 0};
        object->generation.distributionMesh.boxMax = {kHalfSize, kHalfSize, 0};
        while (object->groups.size() < kGroups) object->AddGroup();
        std::mt19937 random(1);
        std::uniform_real_distribution<double> coordinate(-kHalfSize, kHalfSize);
        samples.resize(kGroups);
        for (int i = 0; i < count; ++i) {
            DistributionLibrary::Sample s;
            s.scale = 1.0;
            s.transform.setRow(3, {coordinate(random), coordinate(random), 0.0});
            s.triangle = i;
            samples[static_cast<size_t>(i % kGroups)].push_back(s);
        }
        view.SetPerspective(CameraLookAt({0, 0, 1500}, {0, 0, 0}, {0, 1, 0}), 1.0f);
        Reset();
    }
    ~Scene() { HostApp::ResetScene(); }

    // Every sample back, no deletion recorded, a pending deletion open.
    void Reset() {
        object->deletion = DeletionState();
        for (int g = 0; g < kGroups; ++g) {
            Group& group = *object->groups[static_cast<size_t>(g)];
            group.samples = samples[static_cast<size_t>(g)];
            group.frozen = false;
            group.displayOrder.resize(group.samples.size());
            for (size_t j = 0; j < group.displayOrder.size(); ++j)
                group.displayOrder[j] = static_cast<int32_t>(j);
        }
        object->BeginSampleDeletion();
    }

    Ray RayAt(float sx, float sy) const {
        Ray ray;
        view.MapScreenToWorldRay(sx, sy, ray);
        return ray;
    }
};

// One brush stroke of 100 moves across the middle of the view, brush size 10.
void BrushStroke(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    size_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        scene.object->RebuildSampleGrid(10.0);
        state.ResumeTiming();
        for (int move = 0; move < 100; ++move)
            scene.object->DeleteSamplesByBrush(
                scene.RayAt(120.0f + 4.0f * static_cast<float>(move), 240.0f), 10.0);
        state.PauseTiming();
        deleted = static_cast<size_t>(state.range(0));
        for (int g = 0; g < kGroups; ++g) deleted -= static_cast<size_t>(scene.object->CountGroupSamples(g));
        state.ResumeTiming();
    }
    state.counters["deleted"] = static_cast<double>(deleted);
    state.SetComplexityN(state.range(0));
}

// The left half of the view dragged as one rectangle.
void AreaDeletion(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    // The view's rays for the rectangle's corners, as the area tool makes them.
    Ray r[4];
    const float x0 = 0, y0 = 0, x1 = 320, y1 = 480;
    scene.view.MapScreenToWorldRay(x0, y0, r[0]);
    scene.view.MapScreenToWorldRay(x0, y1, r[1]);
    scene.view.MapScreenToWorldRay(x1, y1, r[2]);
    scene.view.MapScreenToWorldRay(x1, y0, r[3]);
    SelectionVolume volume;
    volume.origin = r[0].p;
    for (int i = 0; i < 4; ++i)
        volume.planes.push_back(
            {r[0].p, -Normalize(CrossProd(Normalize(r[i].dir), Normalize(r[(i + 1) % 4].dir)))});
    size_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        scene.object->DeleteSamplesInVolume(volume);
        state.PauseTiming();
        deleted = scene.object->deletion.undoStack.empty()
                      ? 0
                      : scene.object->deletion.undoStack.back().deletedSamples.size();
        state.ResumeTiming();
    }
    state.counters["deleted"] = static_cast<double>(deleted);
    state.SetComplexityN(state.range(0));
}

// Half of the samples deleted, every other one, then committed.
void Commit(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        for (auto& bits : scene.object->deletion.keepBits)
            for (size_t j = 0; j < bits.second.size(); j += 2) bits.second[j] = false;
        scene.object->deletion.undoStack.emplace_back();
        state.ResumeTiming();
        scene.object->CommitDeletions();
    }
    state.counters["deleted"] = static_cast<double>(state.range(0) / 2);
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BrushStroke)->Name("Smoke/BrushStroke")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(AreaDeletion)->Name("Smoke/AreaDeletion")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Commit)->Name("Smoke/Commit")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BrushStroke)->RangeMultiplier(2)->Range(50000, 200000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(AreaDeletion)->RangeMultiplier(2)->Range(50000, 200000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(Commit)->RangeMultiplier(2)->Range(50000, 200000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
