// road_bench: one scatter object taken along the user's road on a
// 2,000,000-triangle heightfield (one group, two models from a scene layer):
// Generate through the progress dialog with a scripted OK, single-threaded
// and with parallel areas; the display items of every copy; the matrix
// export; the render hand-off and one frame; Convert to Mesh by model. Each
// step is timed at 100,000 and 1,000,000 copies with the memory it takes.
//
//   road_bench --benchmark_filter='Road/Generate/1000000/1'
//   road_bench --benchmark_filter='Road/Generate/1000000/0' --road_scene=/tmp/road.cbl
//   road_bench --benchmark_filter='Road/LoadScene/1000000' --road_scene=/tmp/road.cbl
//
// Run one benchmark per process for its memory figures: memory that earlier
// benchmarks left with the allocator would count too. Every step but
// Generate generates its scene first (multithreaded, untimed).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "MemoryProbe.h"
#include "ScriptedUser.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/scene_io.h"
#include "instancer/GlimwellClassDesc.h"
#include "object/Conversion.h"
#include "object/ModuleResources.h"
#include "object/Tessmoor.h"
#include "object/TessmoorClassDesc.h"
#include "render/render_app.h"
#include "win/user_input.h"
#include "win/win_system.h"

using namespace Cobblane;

namespace {

// Where Road/Generate writes its scene and Road/LoadScene reads it.
std::string roadScene;

constexpr double kMiB = 1024.0 * 1024.0;
// Spacing of the copies: the heightfield holds more than a million of them,
// so the group limit ends every run.
constexpr float kDistance = 0.05f;

// A side x side grid of quads over the 100 x 100 square with hills of +-10,
// two triangles a quad.
TriObject* Heightfield(int side) {
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    const int n = side + 1;
    const float step = 100.0f / static_cast<float>(side);
    mesh.setNumVerts(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = step * static_cast<float>(x), py = step * static_cast<float>(y);
            mesh.setVert(y * n + x, px, py, 10.0f * std::sin(px / 9.0f) * std::cos(py / 13.0f));
        }
    mesh.setNumFaces(2 * side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const auto a = static_cast<uint32_t>(y * n + x), b = a + 1,
                       c = a + static_cast<uint32_t>(n) + 1, d = a + static_cast<uint32_t>(n);
            mesh.getFace(2 * (y * side + x)).setVerts(a, b, c);
            mesh.getFace(2 * (y * side + x) + 1).setVerts(a, c, d);
        }
    return tri;
}

// A box of the given half size standing on z = 0: 12 triangles.
TriObject* SmallBox(float half) {
    TriObject* tri = CreateNewTriObject();
    Mesh& m = tri->mesh;
    m.setNumVerts(8);
    for (int i = 0; i < 8; ++i)
        m.setVert(i, (i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? 2 * half : 0.0f);
    const uint32_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                   {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    m.setNumFaces(12);
    for (int f = 0; f < 12; ++f) m.getFace(f).setVerts(faces[f][0], faces[f][1], faces[f][2]);
    return tri;
}

// The module's resources and the instancer's class, once per process.
void AttachModules() {
    static const bool attached = [] {
        AttachModule(WinStandIn::RegisterModule("Tessmoor",
                                                COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc"));
        ClassDirectory::AddClass(GetTessmoorClassDesc());
        ClassDirectory::AddClass(GetGlimwellClassDesc());
        // The stand-in's dialog gives up after 10 s without a message, which
        // a loaded machine can exceed in a run's quiet phases; a host waits.
        WinStandIn::SetWatchdogTimeout(std::chrono::minutes(10));
        return true;
    }();
    (void)attached;
}

struct Road {
    Tessmoor* object = nullptr;
    INode* node = nullptr;
};

// A fresh scene: the heightfield, the models Pebble and Stone on the layer
// "Road models", and a scatter object on it whose one group takes both, up
// to `copies` copies.
Road BuildScene(int side, int copies, bool multithread) {
    AttachModules();
    HostApp::ResetScene();
    Interface* core = GetCOREInterface();
    INode* ground = core->CreateObjectNode(Heightfield(side));
    ground->SetName(L"Heightfield");
    auto* layers = static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    ILayer* layer = layers->CreateLayer(L"Road models");
    for (const auto& [name, half] : {std::pair<const wchar_t*, float>{L"Pebble", 0.0025f},
                                     std::pair<const wchar_t*, float>{L"Stone", 0.005f}}) {
        INode* model = core->CreateObjectNode(SmallBox(half));
        model->SetName(name);
        layer->AddToLayer(model);
    }

    Road road;
    road.object = new Tessmoor(false);
    road.node = core->CreateObjectNode(road.object);
    road.node->SetName(L"Scatter");
    road.object->ReplaceReference(Tessmoor::TARGET_REF, ground);
    road.object->RefreshAllModelSources();
    Group& group = *road.object->groups[0];
    group.name = L"Pebbles";
    group.enabled = true;
    group.useLimit = true;
    group.limit = copies;
    group.minScale = 0.8f;
    group.maxScale = 1.2f;
    group.minDistance = group.maxDistance = kDistance;
    for (ModelSet& set : group.modelSets[LayerObjects]) {
        set.enabled = set.name == L"Road models";
        set.probability = 1.0f;
        for (ModelEntry& model : set.models) model.enabled = set.enabled;
    }
    road.object->generation.options.multithread = multithread;
    road.object->generation.options.convexHull = false;
    road.object->generation.options.tryLimit = 300;
    return road;
}

using Clock = std::chrono::steady_clock;

// When the last copy was reported (the status line shows the group limit),
// when OK became enabled, and when Generate returned.
struct GenerateMoments {
    Clock::time_point lastCopy, okEnabled, end;
};

// Generate through the progress dialog, the user pressing OK once it is
// enabled; false when the run did not end with its result taken. The run
// must reach the group limit, a multiple of 10 (the count reported every
// tenth copy), or the script waits for ever.
bool GenerateAndTakeIt(Road& road, GenerateMoments* moments = nullptr) {
    constexpr int kStatusText = 1105;
    const Group& group = *road.object->groups[0];
    const std::wstring full =
        L"Group " + group.name + L" - Total model count: " + std::to_wstring(group.limit);
    GenerateMoments noted;
    Driver::ScriptedUser user;
    user.OnDialog(120)
        .WaitUntilText(kStatusText, full)
        .Do("note the last copy", [&](HWND) { return noted.lastCopy = Clock::now(), true; })
        .WaitUntilEnabled(IDOK)
        .Do("note OK", [&](HWND) { return noted.okEnabled = Clock::now(), true; })
        .Click(IDOK);
    road.object->Generate(false);
    noted.end = Clock::now();
    if (moments) *moments = noted;
    return user.Finished() && road.object->generation.hasResult;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

int64_t Copies(const Road& road) {
    int64_t n = 0;
    for (const GroupEntry& entry : road.object->groups)
        n += static_cast<int64_t>(entry->samples.size());
    return n;
}

// A scene whose copies are generated (multithreaded, untimed).
Road GeneratedScene(benchmark::State& state, int side, int copies) {
    Road road = BuildScene(side, copies, true);
    if (!GenerateAndTakeIt(road)) state.SkipWithError("Generate did not take its result");
    return road;
}

void MemoryCounters(benchmark::State& state, const bench::MemoryProbe& probe) {
    state.counters["step_MiB"] = static_cast<double>(probe.peakSinceStart()) / kMiB;
    state.counters["peak_MiB"] = static_cast<double>(probe.processPeak()) / kMiB;
}

std::size_t Resident() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// side, copies, multithread.
void Generate(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int copies = static_cast<int>(state.range(1));
    const bool multithread = state.range(2) != 0;
    Road road{};
    bench::MemoryProbe probe;
    std::size_t before = 0;
    GenerateMoments moments;
    for (auto _ : state) {
        state.PauseTiming();
        road = BuildScene(side, copies, multithread);
        before = Resident();
        probe.start();
        state.ResumeTiming();
        if (!GenerateAndTakeIt(road, &moments))
            state.SkipWithError("Generate did not take its result");
    }
    MemoryCounters(state, probe);
    // The phases after the last dart: from the last copy to OK (the job's
    // last steps), and from OK to Generate's return (the result taken).
    state.counters["after_last_copy_s"] = Seconds(moments.lastCopy, moments.end);
    state.counters["to_ok_s"] = Seconds(moments.lastCopy, moments.okEnabled);
    state.counters["apply_s"] = Seconds(moments.okEnabled, moments.end);
    // What the process holds once the result is taken, and how much of it
    // came with the run (the scene was built before).
    state.counters["held_MiB"] = static_cast<double>(Resident()) / kMiB;
    state.counters["held_growth_MiB"] = (static_cast<double>(Resident()) - before) / kMiB;
    // Less what the allocator keeps for reuse: what the object still holds.
    malloc_trim(0);
    state.counters["held_trimmed_MiB"] = static_cast<double>(Resident()) / kMiB;
    state.counters["copies"] = static_cast<double>(Copies(road));
    if (!roadScene.empty() && !HostApp::SaveSceneFile(roadScene))
        state.SkipWithError("the scene could not be saved");
}

// The scene Road/Generate saved, loaded into this fresh process: what the
// same copies take without a run behind them.
void LoadScene(benchmark::State& state) {
    if (roadScene.empty()) {
        state.SkipWithError("needs --road_scene, written by Road/Generate");
        return;
    }
    AttachModules();
    int64_t copies = 0;
    for (auto _ : state) {
        HostApp::ResetScene();
        if (!HostApp::LoadSceneFile(roadScene)) state.SkipWithError("the scene did not load");
    }
    Interface* core = GetCOREInterface();
    if (INode* node = core->GetINodeByName(L"Scatter"))
        if (auto* object = dynamic_cast<Tessmoor*>(node->GetObjectRef()))
            copies = Copies(Road{object, node});
    state.counters["held_MiB"] = static_cast<double>(Resident()) / kMiB;
    malloc_trim(0);
    state.counters["held_trimmed_MiB"] = static_cast<double>(Resident()) / kMiB;
    state.counters["copies"] = static_cast<double>(copies);
}

// The display items of every copy (display fraction 100%).
void DisplayItems(benchmark::State& state) {
    Road road = GeneratedScene(state, static_cast<int>(state.range(0)),
                               static_cast<int>(state.range(1)));
    road.object->SetDisplayOptions(false, -1, false, 1.0f);
    MaxSDK::Graphics::UpdateDisplayContext display;
    MaxSDK::Graphics::UpdateNodeContext nodeContext;
    bench::MemoryProbe probe;
    probe.start();
    size_t items = 0;
    for (auto _ : state) {
        MaxSDK::Graphics::RenderItemHandleArray container;
        if (!road.object->UpdateInstanceRenderItems(display, nodeContext, container))
            state.SkipWithError("the display update failed");
        items = container.GetNumberOfRenderItems();
        benchmark::DoNotOptimize(items);
    }
    MemoryCounters(state, probe);
    state.counters["copies"] = static_cast<double>(Copies(road));
}

void ExportMatrices(benchmark::State& state) {
    Road road = GeneratedScene(state, static_cast<int>(state.range(0)),
                               static_cast<int>(state.range(1)));
    const std::wstring path = L"/tmp/cobblane_road_" + std::to_wstring(getpid()) + L".txt";
    bench::MemoryProbe probe;
    probe.start();
    for (auto _ : state)
        if (!road.object->ExportMatrices(path)) state.SkipWithError("the export failed");
    MemoryCounters(state, probe);
    state.counters["copies"] = static_cast<double>(Copies(road));
    std::remove(std::string(path.begin(), path.end()).c_str());
}

// The render's start (the scatter object hands its copies to the instancer)
// or one frame on a render thread, with the renderer stand-in's recording
// off: it only counts what it makes.
void Render(benchmark::State& state, bool frame) {
    Road road = GeneratedScene(state, static_cast<int>(state.range(0)),
                               static_cast<int>(state.range(1)));
    RenderStandIn::SetRecording(false);
    bench::MemoryProbe probe;
    probe.start();
    for (auto _ : state) {
        state.PauseTiming();
        RenderStandIn::ResetRender();
        FrameDriver driver(4);
        if (frame) {
            driver.RenderBegin(0);
            state.ResumeTiming();
            driver.Frame(0, 1);
        } else {
            state.ResumeTiming();
            driver.RenderBegin(0);
        }
        state.PauseTiming();
        if (frame && RenderStandIn::MadeInstanceCount() != Copies(road))
            state.SkipWithError("not every copy became an instance");
        driver.RenderEnd(0);
        state.ResumeTiming();
    }
    MemoryCounters(state, probe);
    state.counters["copies"] = static_cast<double>(Copies(road));
    RenderStandIn::SetRecording(true);
}

void RenderHandOff(benchmark::State& state) { Render(state, false); }
void RenderFrame(benchmark::State& state) { Render(state, true); }

// Convert to Mesh by model: one mesh node per model at the object's node.
void ConvertToMesh(benchmark::State& state) {
    Road road = GeneratedScene(state, static_cast<int>(state.range(0)),
                               static_cast<int>(state.range(1)));
    road.object->SetExportFlags(false, true);
    INode* root = GetCOREInterface()->GetRootNode();
    bench::MemoryProbe probe;
    probe.start();
    int made = 0;
    for (auto _ : state) {
        const int before = root->NumberOfChildren();
        road.object->ConvertToMesh();
        made = root->NumberOfChildren() - before;
    }
    MemoryCounters(state, probe);
    state.counters["meshes"] = made;
    state.counters["copies"] = static_cast<double>(Copies(road));
}

// Heavy steps run once per process: each figure is one run's.
void RoadSizes(benchmark::internal::Benchmark* b) {
    b->Args({1000, 100000})->Args({1000, 1000000})->Iterations(1)->Unit(benchmark::kMillisecond);
}

void GenerateSizes(benchmark::internal::Benchmark* b) {
    for (int copies : {100000, 1000000})
        for (int multithread : {0, 1}) b->Args({1000, copies, multithread});
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(Generate)->Name("Road/Generate")->Apply(GenerateSizes);
BENCHMARK(LoadScene)->Name("Road/LoadScene")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DisplayItems)->Name("Road/DisplayItems")->Apply(RoadSizes);
BENCHMARK(ExportMatrices)->Name("Road/ExportMatrices")->Apply(RoadSizes);
BENCHMARK(RenderHandOff)->Name("Road/RenderHandOff")->Apply(RoadSizes);
BENCHMARK(RenderFrame)->Name("Road/RenderFrame")->Apply(RoadSizes);
BENCHMARK(ConvertToMesh)->Name("Road/ConvertToMesh")->Apply(RoadSizes);

// CI: the whole road once on a 20 x 20 heightfield.
BENCHMARK(Generate)->Name("Smoke/Road/Generate")->Args({20, 500, 1})->Iterations(1);
BENCHMARK(DisplayItems)->Name("Smoke/Road/DisplayItems")->Args({20, 500})->Iterations(1);
BENCHMARK(ExportMatrices)->Name("Smoke/Road/ExportMatrices")->Args({20, 500})->Iterations(1);
BENCHMARK(RenderHandOff)->Name("Smoke/Road/RenderHandOff")->Args({20, 500})->Iterations(1);
BENCHMARK(RenderFrame)->Name("Smoke/Road/RenderFrame")->Args({20, 500})->Iterations(1);
BENCHMARK(ConvertToMesh)->Name("Smoke/Road/ConvertToMesh")->Args({20, 500})->Iterations(1);

int main(int argc, char** argv) {
    // Our own flag first: Google Benchmark refuses flags it does not know.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--road_scene=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            roadScene = argv[i] + std::strlen(flag);
        else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
