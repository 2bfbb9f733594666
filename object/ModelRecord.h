// One model that samples can use, and the key that names a model of a group's
// model sources.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "host_sdk.h"

namespace Cobblane {

struct ModelRecord {
    // Mirrors the object's model node reference of the same index.
    INode* node = nullptr;
    bool fromLibrary = false;
    // The display mesh in the node's object space.
    Mesh mesh;
    // The library set of a library model, -1 for a model from a scene source.
    int32_t libraryIndex = -1;
    std::wstring name;
    // Outer radius of the model's footprint.
    double radius = 0.0;
};

// Source type, set index, and model index within the set; the collision proxy
// of library model k has model index -1 - k.
struct ModelKey {
    int32_t sourceType = 0;
    int32_t setIndex = 0;
    int32_t modelIndex = 0;
    bool operator<(const ModelKey& b) const {
        return std::tie(sourceType, setIndex, modelIndex) <
               std::tie(b.sourceType, b.setIndex, b.modelIndex);
    }
    bool operator==(const ModelKey& b) const {
        return sourceType == b.sourceType && setIndex == b.setIndex && modelIndex == b.modelIndex;
    }
};

// The library map's key for a slot whose model no longer resolves (the scene
// was saved with a library that has since changed): it keeps the slot, so the
// references the host restores land where the scene file put them, and names
// no model of any source.
inline ModelKey LibraryPlaceholderKey(int32_t slot) { return {-1, -1, slot}; }
inline bool IsLibraryPlaceholder(const ModelKey& key) { return key.sourceType < 0; }

}  // namespace Cobblane
