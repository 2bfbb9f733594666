// The options every generation runs with.
#pragma once

#include <cstdint>

namespace Cobblane {

struct GenerationOptions {
    // Footprint prisms collide, not only spheres.
    bool convexHull = true;
    // Parallel areas.
    bool multithread = true;
    // Models take their collision footprint from a "_cbcollision" node.
    bool useCollisionObjects = false;
    // Consecutive failed darts before a group counts as full.
    int32_t tryLimit = 5000;
};

}  // namespace Cobblane
