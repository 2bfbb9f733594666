// The values every new group starts from, and the generation options every new
// scatter object starts with.
#pragma once

#include <array>
#include <cstdint>

namespace Cobblane {

struct GroupDefaults {
    double minScale = 1.0;
    double maxScale = 1.0;
    double minDistance = 1.0;
    double maxDistance = 1.0;
    bool useLimit = true;
    int32_t limit = 50000;
    int32_t seed = 0;
    bool randomOrientation = true;
    std::array<float, 3> direction = {0.0f, 0.0f, 1.0f};
    double varianceLeft = 0.0;
    double varianceRight = 0.0;
    bool convexHull = true;
    bool multithread = true;
};

}  // namespace Cobblane
