// cobblane_demo: the engine's main job on built-in data. Scatters rocks, trees
// and grass over a hilly terrain and checks the spacing of the result.
//
//   cobblane_demo [--multithread]
#include <cstdio>
#include <cstring>

#include "DartAlgorithm.h"
#include "MeshBuilders.h"
#include "ModelLibrary.h"
#include "ScatterScene.h"

int main(int argc, char** argv) {
    bool multithread = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--multithread") == 0) {
            multithread = true;
        } else {
            std::fprintf(stderr, "usage: %s [--multithread]\n", argv[0]);
            return 2;
        }
    }

    std::printf("Cobblane demo\n\n");
    const std::vector<demo::BuiltInModel> models = demo::loadBuiltInModels();
    demo::printFootprints(models);

    const double size = 200, amplitude = 8;
    const int quads = 400;
    const DistributionLibrary::Mesh terrain = fixtures::makeHeightfield(size, quads, amplitude);
    std::printf("\nTerrain: %.0f x %.0f hills of height +-%.0f, %zu triangles\n", size, size,
                amplitude, terrain.triangles.size());
    std::printf("Scattering (%s):\n", multithread ? "parallel areas" : "single thread");

    DistributionLibrary::DartAlgorithm engine;
    DistributionLibrary::IAlgorithm& algorithm = engine;
    const std::vector<demo::GroupPlan> groups = demo::builtInGroups();
    const std::vector<demo::GroupOutcome> outcomes =
        demo::scatter(algorithm, terrain, models, groups, multithread, stdout);

    std::printf("\n%-6s %9s %9s  %s\n", "group", "copies", "time", "spacing");
    std::size_t total = 0, faults = 0;
    double seconds = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const demo::GroupOutcome& o = outcomes[i];
        total += o.samples.size();
        seconds += o.seconds;
        faults += o.tooClose;
        std::printf("%-6s %9zu %7.0fms  ", o.name.c_str(), o.samples.size(), o.seconds * 1000);
        if (o.tooClose == 0)
            std::printf("ok: every copy at least %.2f from every other\n", groups[i].minDistance);
        else
            std::printf("FAULT: %zu pairs closer than %.2f\n", o.tooClose, groups[i].minDistance);
    }
    std::printf("%-6s %9zu %7.0fms\n", "total", total, seconds * 1000);
    return faults == 0 ? 0 : 1;
}
