// The demo's built-in models: a host mesh each and its footprint.
#pragma once

#include <string>
#include <vector>

#include "ModelFootprint.h"

namespace demo {

struct BuiltInModel {
    std::string name;
    DistributionLibrary::ModelFootprint footprint;
};

// Rock, tree and grass, in that order; footprints built from their host meshes.
std::vector<BuiltInModel> loadBuiltInModels();

// Prints each model's footprint: hull corners, height and radii.
void printFootprints(const std::vector<BuiltInModel>& models);

}  // namespace demo
