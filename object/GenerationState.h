// What Generate and its job share with the object.
#pragma once

#include <cstdint>

#include "engine/Mesh.h"

namespace Cobblane {

// Passed to every generation.
struct GenerationOptions {
    bool convexHull = true;
    bool multithread = true;
    bool useCollisionObjects = false;
    int32_t tryLimit = 5000;
};

struct GenerationState {
    GenerationOptions options;
    // Set while a generation runs, a preset replaces the groups or a model
    // mesh is re-read.
    bool busy = false;
    // The target mesh of the last generation, in the target's object space.
    DistributionLibrary::Mesh distributionMesh;
};

}  // namespace Cobblane
