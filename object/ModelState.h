// The models that samples use and the library models the object brought into
// the scene. Its operations are the object's, in ModelState.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ModelFootprint.h"
#include "host_sdk.h"
#include "object/ModelRecord.h"

namespace Cobblane {

// The names a scene file gave a library slot whose set or model the library
// of this session lacks. The slot keeps a placeholder key in the library map;
// the names go back into the file, so that a session whose library has the
// model again finds its node by name instead of merging the model anew.
struct HeldLibraryEntry {
    std::wstring setName;
    std::wstring modelName;
    bool proxy = false;
    // The model is the modelOccurrence-th of its name in the setOccurrence-th
    // set of that name (both from 0), as the scene file gave them.
    int32_t setOccurrence = 0;
    int32_t modelOccurrence = 0;
    int32_t slot = -1;
};

struct ModelState {
    std::vector<ModelRecord> records;
    // Slot i is reference 4 + i. Grows with the records and the library map,
    // so neither count is bounded.
    std::vector<INode*> nodeSlots;
    // Parallel to the records.
    std::vector<DistributionLibrary::ModelFootprint> footprints;
    // Reference 2: one sub-material per record.
    MultiMtl* displayMaterial = nullptr;
    // Reference 3: holds the hidden library-model nodes.
    ILayer* objectLayer = nullptr;
    // Which library slot holds the node of a library model or proxy.
    std::map<ModelKey, int32_t> libraryMap;
    // In the order the scene file gave them.
    std::vector<HeldLibraryEntry> heldLibraryEntries;
    // Slot k is reference 4 + M + k (M records).
    std::vector<INode*> libraryNodeSlots;
};

}  // namespace Cobblane
