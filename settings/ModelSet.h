// Model sources of a group: a set of models and the models in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Cobblane {

struct ModelEntry {
    bool enabled = true;
    // Weight among the selected models of its set.
    float probability = 0.5f;
    std::wstring name;
};

struct ModelSet {
    bool enabled = false;
    // Weight among the selected sets of the group.
    float probability = 0.5f;
    std::vector<ModelEntry> models;
    std::wstring name;
    std::wstring thumbnailPath;
    std::wstring iconPath;

    ModelSet() = default;
    ModelSet(std::wstring name_, std::wstring thumbnailPath_, std::wstring iconPath_)
        : name(std::move(name_)),
          thumbnailPath(std::move(thumbnailPath_)),
          iconPath(std::move(iconPath_)) {}
};

}  // namespace Cobblane
