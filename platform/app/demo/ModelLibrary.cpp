/*
 * Builds a footprint for each of the three built-in meshes and prints those footprints.
 * loadBuiltInModels hands each host mesh to DistributionLibrary::BuildModelFootprint, and
 * printFootprints lists each footprint's corners, height and radii.
 */
#include "ModelLibrary.h"

#include <cmath>
#include <cstdio>

#include "ModelShapes.h"

namespace demo {

std::vector<BuiltInModel> loadBuiltInModels() {
    struct Source {
        const char* name;
        ::Mesh mesh;
    };
    // The order of this array is the order of the returned models: rock, tree, grass.
    const Source sources[] = {
        {"rock", fixtures::makeRockMesh()},
        {"tree", fixtures::makeTreeMesh()},
        {"grass", fixtures::makeGrassMesh()},
    };
    std::vector<BuiltInModel> models;
    for (const Source& s : sources) {
        BuiltInModel m{s.name, {}};
        // The footprint starts empty and BuildModelFootprint fills it in place from the mesh.
        DistributionLibrary::BuildModelFootprint(s.mesh, m.footprint);
        models.push_back(std::move(m));
    }
    return models;
}

void printFootprints(const std::vector<BuiltInModel>& models) {
    std::printf("Model footprints (hull seen from above, extruded to the model's height)\n");
    for (const BuiltInModel& m : models) {
        const DistributionLibrary::ModelFootprint& f = m.footprint;
        std::printf("  %-6s %zu corners, height %.3f, outer radius %.3f, inner radius %.3f\n",
                    m.name.c_str(), f.points.size(), f.height, f.outerRadius, f.innerRadius);
        std::printf("         hull:");
        // Float noise around zero would print as "-0.000".
        auto shown = [](double v) { return std::fabs(v) < 5e-4 ? 0.0 : v; };
        // Only x and y of each hull corner are printed, since the hull is seen from above.
        for (const DistributionLibrary::Point3D& p : f.points)
            std::printf(" (%.3f, %.3f)", shown(p.x), shown(p.y));
        std::printf("\n");
    }
}

}  // namespace demo
