// What Generate and its job share with the object.
#pragma once

#include <cstdint>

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
};

}  // namespace Cobblane
