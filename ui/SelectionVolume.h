// The volume of a rectangle dragged in a viewport: four planes whose normals
// point into it, with the eye (perspective) or the view direction
// (orthographic) for the occlusion test.
#pragma once

#include <vector>

#include "host_sdk.h"

namespace Cobblane {

struct VolumePlane {
    Point3 point;
    Point3 normal;
};

struct SelectionVolume {
    // True when the view has no single eye point.
    bool orthographic = false;
    // The eye (perspective) or the origin of the first corner ray (orthographic).
    Point3 origin;
    // Zero (perspective) or the direction of the first corner ray (orthographic).
    Point3 direction;
    std::vector<VolumePlane> planes;
};

}  // namespace Cobblane
