// What the user's deletions leave on the object until they are committed or
// undone. Per-group entries name groups by id (see GroupEntry.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "object/GroupEntry.h"
#include "object/SampleGrid.h"
#include "object/TargetRayIndex.h"
#include "object/UndoStep.h"

namespace Cobblane {

struct DeletionState {
    std::vector<UndoStep> undoStack;
    // Target triangles whose samples were deleted.
    std::map<int32_t, bool> deletedTriangles;
    // A sample of a group with an entry here is present only while its bit is set.
    std::map<GroupId, std::vector<bool>> keepBits;
    // Counts changes of bits in place, so that what is built over the keep
    // bits (the render sample index) knows to build again.
    uint64_t keepBitsRevision = 0;
    bool deletionPending = false;
    SampleGrid sampleGrid;
    // The occlusion tests' index over the target mesh: made at the first test
    // of a tool session, dropped when a tool's button is pressed again, at a
    // commit and whenever the target's mesh is read anew.
    std::unique_ptr<const TargetRayIndex> targetIndex;
};

}  // namespace Cobblane
