// object_bench, deletion: the scatter object's deletion tools on many samples.
//
// Samples stand in 4 groups on a square ground 1000 units across, flat or
// rolling (hills up to 15 units, slopes up to about 25 degrees), standing on
// its triangles, seen from a perspective view 1500 units from its middle.
// Each benchmark's first argument is the total sample count, the second
// (where there is one) the ground's triangle count (3,200 for the commit);
// every timed iteration starts from the same state, a tool session that has
// not built its occlusion ray index yet, unless the area deletion's third
// argument asks for a later drag of the session. The rolling benchmarks take
// the view's elevation in degrees (90 looks straight down).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "fixtures/ModelShapes.h"
#include "host/host_app.h"
#include "host_sdk.h"
#include "object/TargetRayIndex.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

constexpr int kGroups = 4;
constexpr float kHalfSize = 500.0f;
constexpr int kTriangles = 3200;

float Hill(float x, float y) {
    return 10.0f * (std::sin(x / 60.0f) * std::cos(y / 45.0f) + 0.5f * std::sin((x + y) / 23.0f));
}

// A ground of about the given number of triangles, two to a square quad.
INode* GroundNode(int triangles, bool rolling) {
    const int quads = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
    TriObject* tri = CreateNewTriObject();
    fixtures::setGridMesh(tri->mesh, quads, [&](int x, int y) {
        const float px = -kHalfSize + 2 * kHalfSize * x / quads;
        const float py = -kHalfSize + 2 * kHalfSize * y / quads;
        return Point3(px, py, rolling ? Hill(px, py) : 0.0f);
    });
    return GetCOREInterface()->CreateObjectNode(tri);
}

// The height of the ground's surface at (x, y): on the triangle of its quad
// that holds the point.
double SurfaceHeight(const Mesh& mesh, double x, double y) {
    const int quads = static_cast<int>(std::lround(std::sqrt(mesh.getNumFaces() / 2.0)));
    const int side = quads + 1;
    const double gx = (x + kHalfSize) / (2 * kHalfSize) * quads;
    const double gy = (y + kHalfSize) / (2 * kHalfSize) * quads;
    const int qx = std::clamp(static_cast<int>(gx), 0, quads - 1);
    const int qy = std::clamp(static_cast<int>(gy), 0, quads - 1);
    const double fx = gx - qx, fy = gy - qy;
    auto z = [&](int dx, int dy) { return double{mesh.getVert((qy + dy) * side + qx + dx).z}; };
    // The quad's diagonal runs from its corner (0, 0) to (1, 1).
    return fx >= fy ? z(0, 0) + fx * (z(1, 0) - z(0, 0)) + fy * (z(1, 1) - z(1, 0))
                    : z(0, 0) + fy * (z(0, 1) - z(0, 0)) + fx * (z(1, 1) - z(0, 1));
}

// A scatter object showing count samples spread evenly at random over the
// ground, standing on it, with a pending deletion open; the view looks at
// the ground's middle from 1500 units away at the elevation.
struct Scene {
    Tessmoor* object = nullptr;
    std::vector<std::vector<DistributionLibrary::Sample>> samples;
    ViewExp view;

    explicit Scene(int count, int triangles = kTriangles, bool rolling = false,
                   float elevation = 90.0f) {
        HostApp::ResetScene();
        object = new Tessmoor(false);
        GetCOREInterface()->CreateObjectNode(object);
        object->ReplaceReference(Tessmoor::TARGET_REF, GroundNode(triangles, rolling));
        const double depth = rolling ? 16.0 : 0.0;
        object->generation.distributionMesh.boxMin = {-kHalfSize, -kHalfSize, -depth};
        object->generation.distributionMesh.boxMax = {kHalfSize, kHalfSize, depth};
        while (object->groups.size() < kGroups) object->AddGroup();
        std::mt19937 random(1);
        std::uniform_real_distribution<double> coordinate(-kHalfSize, kHalfSize);
        samples.resize(kGroups);
        for (int i = 0; i < count; ++i) {
            DistributionLibrary::Sample s;
            s.scale = 1.0;
            const double x = coordinate(random), y = coordinate(random);
            s.transform.setRow(3, {x, y, rolling ? SurfaceHeight(object->target.mesh, x, y) : 0.0});
            s.triangle = i;
            samples[static_cast<size_t>(i % kGroups)].push_back(s);
        }
        if (elevation == 90.0f) {
            view.SetPerspective(CameraLookAt({0, 0, 1500}, {0, 0, 0}, {0, 1, 0}), 1.0f);
        } else {
            const float angle = elevation * 3.14159265f / 180.0f;
            const Point3 eye(0.0f, -1500.0f * std::cos(angle), 1500.0f * std::sin(angle));
            view.SetPerspective(CameraLookAt(eye, {0, 0, 0}, {0, 0, 1}), 1.0f);
        }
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

// What a deletion costs for each sample it deletes.
void CountDeleted(benchmark::State& state, size_t deleted) {
    state.counters["deleted"] = static_cast<double>(deleted);
    state.counters["per_deleted"] = benchmark::Counter(
        static_cast<double>(deleted), benchmark::Counter::kIsIterationInvariantRate |
                                          benchmark::Counter::kInvert);
}

// One brush stroke of 100 moves across the middle of the view, brush size 10;
// on the rolling ground a later stroke of the session (the index built).
void Stroke(benchmark::State& state, Scene& scene) {
    size_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        scene.object->RebuildSampleGrid(10.0);
        double distance = 0.0;
        if (state.range(2) != 0) scene.object->RayHitsTarget(scene.RayAt(320, 240), distance);
        state.ResumeTiming();
        for (int move = 0; move < 100; ++move)
            scene.object->DeleteSamplesByBrush(
                scene.RayAt(120.0f + 4.0f * static_cast<float>(move), 240.0f), 10.0);
        state.PauseTiming();
        deleted = static_cast<size_t>(state.range(0));
        for (int g = 0; g < kGroups; ++g) deleted -= static_cast<size_t>(scene.object->CountGroupSamples(g));
        state.ResumeTiming();
    }
    CountDeleted(state, deleted);
}

void BrushStroke(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Stroke(state, scene);
}

void RollingBrushStroke(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true,
                static_cast<float>(state.range(3)));
    Stroke(state, scene);
}

// The left half of the view dragged as one rectangle: the session's first
// drag, which builds the ray index, or (indexed) a later one.
void Drag(benchmark::State& state, Scene& scene) {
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
        double distance = 0.0;
        if (state.range(2) != 0) scene.object->RayHitsTarget(r[0], distance);
        state.ResumeTiming();
        scene.object->DeleteSamplesInVolume(volume);
        state.PauseTiming();
        deleted = scene.object->deletion.undoStack.empty()
                      ? 0
                      : scene.object->deletion.undoStack.back().deletedSamples.size();
        state.ResumeTiming();
    }
    CountDeleted(state, deleted);
}

void AreaDeletion(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Drag(state, scene);
}

void RollingAreaDeletion(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true,
                static_cast<float>(state.range(3)));
    Drag(state, scene);
}

// A model of about the given number of triangles: a closed-top tube 4 units
// across and 8 tall, as a small tree would stand.
Mesh TubeModel(int triangles) {
    const int around = 50, up = std::max(1, triangles / (2 * around));
    Mesh mesh;
    const int top = around * (up + 1);
    mesh.setNumVerts(top + 1);
    mesh.setVert(top, 0.0f, 0.0f, 8.0f);
    for (int k = 0; k <= up; ++k)
        for (int i = 0; i < around; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / around;
            mesh.setVert(k * around + i, 2.0f * std::cos(a), 2.0f * std::sin(a),
                         8.0f * static_cast<float>(k) / static_cast<float>(up));
        }
    mesh.setNumFaces(2 * around * up + around);
    int f = 0;
    for (int k = 0; k < up; ++k)
        for (int i = 0; i < around; ++i) {
            const auto a = static_cast<uint32_t>(k * around + i);
            const auto b = static_cast<uint32_t>(k * around + (i + 1) % around);
            mesh.getFace(f++).setVerts(a, b, b + around);
            mesh.getFace(f++).setVerts(a, b + around, a + around);
        }
    for (int i = 0; i < around; ++i)
        mesh.getFace(f++).setVerts(static_cast<uint32_t>(around * up + i),
                                   static_cast<uint32_t>(around * up + (i + 1) % around),
                                   static_cast<uint32_t>(top));
    return mesh;
}

// One click in the middle of the view, among copies of a model of the given
// number of triangles, in a later click of the session (the index built).
void ClickDeletion(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    scene.object->models.records.resize(1);
    scene.object->models.records[0].mesh = TubeModel(static_cast<int>(state.range(1)));
    const Ray click = scene.RayAt(321, 237);
    size_t deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        double distance = 0.0;
        scene.object->RayHitsTarget(click, distance);
        state.ResumeTiming();
        scene.object->DeleteNearestSample(click);
        state.PauseTiming();
        deleted = scene.object->deletion.undoStack.size();
        state.ResumeTiming();
    }
    state.counters["deleted"] = static_cast<double>(deleted);
}

// The occlusion tests' ray index over the ground alone, with its size.
void TargetIndexBuild(benchmark::State& state) {
    Scene scene(0, static_cast<int>(state.range(0)), state.range(1) != 0);
    const Mesh& mesh = scene.object->target.mesh;
    size_t bytes = 0;
    for (auto _ : state) {
        const TargetRayIndex index(mesh);
        bytes = index.MemoryBytes();
    }
    state.counters["bytes_per_triangle"] = static_cast<double>(bytes) / mesh.getNumFaces();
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

BENCHMARK(BrushStroke)->Name("Smoke/BrushStroke")->Args({2000, kTriangles, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(RollingBrushStroke)->Name("Smoke/RollingBrushStroke")->Args({2000, kTriangles, 1, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(AreaDeletion)->Name("Smoke/AreaDeletion")->Args({2000, kTriangles, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(RollingAreaDeletion)->Name("Smoke/RollingAreaDeletion")->Args({2000, kTriangles, 1, 3})->Unit(benchmark::kMillisecond);
BENCHMARK(ClickDeletion)->Name("Smoke/ClickDeletion")->Args({2000, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(Commit)->Name("Smoke/Commit")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(TargetIndexBuild)->Name("Smoke/TargetIndexBuild")->Args({kTriangles, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BrushStroke)->ArgsProduct({{10000, 100000}, {3200, 320000, 2000000}, {0}})->ArgNames({"samples", "triangles", "indexed"})->Unit(benchmark::kMillisecond);
BENCHMARK(AreaDeletion)->ArgsProduct({{10000, 100000}, {3200, 320000, 2000000}, {0, 1}})->ArgNames({"samples", "triangles", "indexed"})->Unit(benchmark::kMillisecond);
BENCHMARK(RollingAreaDeletion)->ArgsProduct({{100000}, {2000000}, {0, 1}, {90, 30, 10, 3}})->ArgNames({"samples", "triangles", "indexed", "elevation"})->Unit(benchmark::kMillisecond);
BENCHMARK(RollingBrushStroke)->ArgsProduct({{100000}, {2000000}, {1}, {90, 10, 3}})->ArgNames({"samples", "triangles", "indexed", "elevation"})->Unit(benchmark::kMillisecond);
BENCHMARK(ClickDeletion)->ArgsProduct({{100000, 1000000}, {5000, 20000}})->ArgNames({"samples", "triangles"})->Unit(benchmark::kMillisecond);
BENCHMARK(TargetIndexBuild)->ArgsProduct({{320000, 2000000}, {0, 1}})->ArgNames({"triangles", "rolling"})->Unit(benchmark::kMillisecond);
BENCHMARK(Commit)->RangeMultiplier(2)->Range(50000, 200000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
