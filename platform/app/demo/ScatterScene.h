// The demo's scene: a hilly terrain and groups of built-in models scattered
// over it one after another, each later group keeping clear of the earlier.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "IAlgorithm.h"
#include "ModelLibrary.h"
#include "Sample.h"

namespace demo {

struct GroupPlan {
    std::string name;
    int32_t model;  // index into the built-in models
    double minDistance, maxDistance, minScale, maxScale;
    bool convexHull;
    bool masked;    // follows the terrain's patch pattern
    int32_t limit;  // most copies the group may place
    int32_t seed;
};

struct GroupOutcome {
    std::string name;
    std::vector<DistributionLibrary::Sample> samples;
    double seconds = 0;
    // Pairs among all copies so far that stand closer than this group's
    // minimum distance (groups go from wide to narrow spacing, so this covers
    // the earlier groups' pairs as well).
    std::size_t tooClose = 0;
};

// Rocks, trees, grass.
std::vector<GroupPlan> builtInGroups();

// Runs every group through the algorithm over the terrain, reporting progress
// on `out`.
std::vector<GroupOutcome> scatter(DistributionLibrary::IAlgorithm& algorithm,
                                  const DistributionLibrary::Mesh& terrain,
                                  const std::vector<BuiltInModel>& models,
                                  const std::vector<GroupPlan>& groups, bool multithread,
                                  std::FILE* out);

}  // namespace demo
