// One set of the model library: a scene file, the models in it that belong to
// the set, and its images.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "settings/ModelSet.h"

namespace Cobblane {

struct LibrarySet {
    // The key by which groups, presets and scene files refer to the set.
    std::wstring name;
    // The scene file that holds the set's models.
    std::wstring filePath;
    std::wstring thumbnailPath;
    std::wstring iconPath;
    // (model name, scene file path) per model.
    std::vector<std::pair<std::wstring, std::wstring>> models;

    LibrarySet(std::wstring name_, std::wstring filePath_, std::wstring thumbnailPath_,
               std::wstring iconPath_)
        : name(std::move(name_)),
          filePath(std::move(filePath_)),
          thumbnailPath(std::move(thumbnailPath_)),
          iconPath(std::move(iconPath_)) {}

    // Appends the model with a copy of the set's file path.
    void AddModel(const std::wstring& modelName) { models.emplace_back(modelName, filePath); }
};

// A group's model set for a library set: its name and images, and one entry
// per model, enabled or not as the caller offers them.
inline ModelSet LibraryModelSet(const LibrarySet& librarySet, bool modelsEnabled) {
    ModelSet set(librarySet.name, librarySet.thumbnailPath, librarySet.iconPath);
    set.models.reserve(librarySet.models.size());
    for (const auto& model : librarySet.models) {
        ModelEntry entry;
        entry.enabled = modelsEnabled;
        entry.name = model.first;
        set.models.push_back(entry);
    }
    return set;
}

}  // namespace Cobblane
