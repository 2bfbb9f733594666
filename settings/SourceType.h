// The four kinds of model source a group draws from, in the order of the
// group's model-set lists.
#pragma once

#include <cstdint>

namespace Cobblane {

enum SourceType : int32_t {
    PreloadedSets = 0,  // sets of the model library
    NamedSelections = 1,
    LayerObjects = 2,
    ContainerNodes = 3,
};

constexpr int kSourceTypeCount = 4;

// The name under which a source type is shown and stored in preset files.
constexpr const wchar_t* SourceTypeName(SourceType type) {
    switch (type) {
        case PreloadedSets:
            return L"Preloaded Sets";
        case NamedSelections:
            return L"Named Selections";
        case LayerObjects:
            return L"Layer objects";
        case ContainerNodes:
            return L"Container Nodes";
    }
    return L"";
}

}  // namespace Cobblane
