// The models that samples use and the library models the object brought into
// the scene. Its operations are the object's, in ModelState.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/ModelFootprint.h"
#include "host_sdk.h"
#include "object/ModelRecord.h"

namespace Cobblane {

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
    // Slot k is reference 4 + M + k (M records).
    std::vector<INode*> libraryNodeSlots;
};

}  // namespace Cobblane
