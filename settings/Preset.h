// A named collection of groups with the two generation options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/Group.h"

namespace Cobblane {

struct Preset {
    std::wstring name;
    // Owned; an entry may be null. Copies are deep, so no two presets share a group.
    std::vector<std::unique_ptr<Group>> groups;
    // Collisions are tested with convex footprints (otherwise spheres).
    bool convexHull = true;
    // Generation splits the target into parallel areas.
    bool multithread = true;

    Preset() = default;
    Preset(const Preset& other);
    Preset& operator=(const Preset& other);
    Preset(Preset&&) noexcept = default;
    Preset& operator=(Preset&&) noexcept = default;
    ~Preset() = default;
};

}  // namespace Cobblane
