// Generation job inputs for the thread and dialog tests: groups that place
// model record 0 everywhere, handed to the job with that one record.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "object/AlgorithmWorkerThread.h"

// A group with one enabled model set of one model, and no sample limit.
inline std::unique_ptr<Cobblane::Group> OneModelGroup(const wchar_t* name) {
    auto group = std::make_unique<Cobblane::Group>(Cobblane::GroupDefaults());
    group->name = name;
    group->useLimit = false;
    Cobblane::ModelSet set;
    set.enabled = true;
    set.probability = 1.0f;
    set.models.resize(1);
    group->modelSets[Cobblane::PreloadedSets].push_back(set);
    return group;
}

// count such groups, each named "G".
inline std::vector<std::unique_ptr<Cobblane::Group>> OneModelGroups(int count) {
    std::vector<std::unique_ptr<Cobblane::Group>> groups;
    for (int i = 0; i < count; ++i) groups.push_back(OneModelGroup(L"G"));
    return groups;
}

// Hands job the groups over mesh, with no target node, one model record of
// the given footprint, no deleted areas and an identity target transform.
inline void GiveOneModelInputs(Cobblane::AlgorithmWorkerThread& job,
                               DistributionLibrary::IAlgorithm& algorithm,
                               std::vector<std::unique_ptr<Cobblane::Group>> groups,
                               DistributionLibrary::Mesh mesh = DistributionLibrary::Mesh(),
                               Cobblane::GenerationOptions options = Cobblane::GenerationOptions(),
                               DistributionLibrary::ModelFootprint footprint =
                                   DistributionLibrary::ModelFootprint()) {
    job.SetInputs(nullptr, &algorithm, std::move(mesh), options,
                  std::vector<Cobblane::ModelRecord>(1), {std::move(footprint)},
                  {{Cobblane::ModelKey{0, 0, 0}, 0}}, std::move(groups), Matrix3(), false, {});
}
