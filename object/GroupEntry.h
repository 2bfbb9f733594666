// One group of the scatter object's list with the id the object gave it.
#pragma once

#include <cstdint>
#include <memory>

#include "settings/Group.h"

namespace Cobblane {

// State kept per group outside the group (keep bits, undo steps, sample grid
// entries) names it by this id, which the object never gives twice, so it can
// never reach a deleted group or the group that took its place.
using GroupId = uint32_t;

struct GroupEntry {
    GroupId id = 0;
    std::unique_ptr<Group> group;

    Group* get() const { return group.get(); }
    Group* operator->() const { return group.get(); }
    Group& operator*() const { return *group; }
};

}  // namespace Cobblane
