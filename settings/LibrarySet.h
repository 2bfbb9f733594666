// One set of the model library: a scene file, the models in it that belong to
// the set, and its images.
#pragma once

#include <string>
#include <utility>
#include <vector>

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

}  // namespace Cobblane
