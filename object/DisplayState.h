// How the object shows itself in the viewports: its icon, the box around its
// samples, and the display options (placeholder shapes instead of the models,
// a fraction of each group's samples). Its operations are the object's, in
// DisplayState.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_sdk.h"

namespace Cobblane {

struct DisplayState {
    // Edge length of the icon square, in world units.
    float iconSize = 0.0f;
    Point3 iconCorner;
    // The icon square in the node's own space (without the object offset).
    Mesh iconMesh;
    // The samples' extent in the object's space.
    Box3 contentBox{Point3(), Point3()};
    bool usePlaceholders = false;
    std::vector<Mesh> placeholderShapes;
    std::vector<std::wstring> placeholderNames;
    // Which placeholder shape; out of range shows the models instead.
    int32_t placeholderIndex = -1;
    bool displayLimit = false;
    // The share of each group's samples shown while displayLimit is set.
    float displayFraction = 1.0f;
    // Not a count of anything shown: -1 once options were set, 1000 before,
    // so that the first setting always counts as a change.
    int32_t displayCount = 1000;
    // The display time at which the model meshes were last read again.
    TimeValue lastDisplayTime = -1;
};

}  // namespace Cobblane
