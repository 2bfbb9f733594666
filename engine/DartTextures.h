// What the textures make of one dart: its scale range, its spacing and the
// mask value its acceptance is tested against.
#pragma once

#include "DistributionParameters.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

struct DartTextures {
    double minScale = 0.0, maxScale = 0.0;
    double distance = 0.0;
    // The dart is accepted when this exceeds its acceptance draw.
    double mask = 1.0;
    // False when a texture value is not finite: no copy can be placed here.
    bool usable = true;
};

// The dart at node coordinates (u, v) of node: the spacing drawn from
// spacingDraw (a uniform draw on [0, 1)) unless the distance texture sets
// it, the scale range unless the scale texture fixes it, and the mask value
// (1 without a mask). Reads each set texture once, at the root coordinates.
DartTextures ReadDartTextures(const DistributionParameters& parameters, const TriangleNode& node,
                              double u, double v, double spacingDraw);

}  // namespace DistributionLibrary
