// One placed copy of a model: the engine's output and what a group stores.
#pragma once

#include <cstdint>

#include "Matrix3x4.h"

namespace DistributionLibrary {

struct Sample {
    double scale = 0.0;
    // The spacing drawn for this copy when it was placed.
    double distance = 0.0;
    // Model space to the target's object space: rows X, Y, Z carry scale times
    // rotation, the last row is the point on the surface.
    Matrix3x4 transform = identity();
    // The mesh triangle the copy stands on.
    int32_t triangle = 0;
    // Index into the run's footprint table.
    int32_t model = 0;
};

}  // namespace DistributionLibrary
