// Per-group inputs of the engine and its two-level model choice.
#pragma once

#include <boost/random/discrete_distribution.hpp>
#include <cstdint>
#include <vector>

#include "ITextureSource.h"
#include "ModelFootprint.h"
#include "Point3D.h"

namespace DistributionLibrary {

// One model set: indices into the footprint table and their weights, in the
// same order. The default holds no index and a distribution with outcome 0.
struct SetChoice {
    std::vector<int32_t> models;
    boost::random::discrete_distribution<int> distribution;
};

struct ModelChoice {
    // The run's model table, indexed by a sample's model; covers obstacles too.
    std::vector<ModelFootprint> footprints;
    std::vector<SetChoice> sets;
    // Weights of the sets, in the order of sets.
    boost::random::discrete_distribution<int> setDistribution;
    // Over the models that can be chosen.
    double maxOuterRadius = 0.0;
    double minInnerRadius = 1e8;
};

struct DistributionParameters {
    double minDistance = 0.0;
    double maxDistance = 0.0;
    double minScale = 1.0;
    double maxScale = 1.0;
    // Most samples one Prepare/Compute may place.
    int32_t limit = 1000000;
    int32_t seed = 0;
    // Not owned; null when the texture is not used.
    ITextureSource* mask = nullptr;
    ITextureSource* scaleTexture = nullptr;
    ITextureSource* distanceTexture = nullptr;
    ModelChoice models;
    bool randomOrientation = true;
    // Unit direction the copy's Y axis follows in directed mode.
    Point3D alignment{0.0, 0.0, 1.0};
    // Spread of the directed turn to the left and right, in half-turns.
    double variance[2] = {1.0, 1.0};
    bool convexHull = false;
    bool multithread = false;
    // Consecutive failed darts after which a pass stops.
    int32_t tryLimit = 1000;
};

}  // namespace DistributionLibrary
