// One user deletion that Undo can take back.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "object/GroupEntry.h"

namespace Cobblane {

struct UndoStep {
    // (group, sample index) in the order the action deleted them.
    std::vector<std::pair<GroupId, int32_t>> deletedSamples;
    // Groups the action switched from not frozen to frozen, in that order.
    std::vector<GroupId> frozenGroups;
};

}  // namespace Cobblane
