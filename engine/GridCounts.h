// Guarded float-to-int conversions and the cell counts of a grid over the
// mesh box, shared by the neighbour grid and the area grid.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "Point3D.h"
#include "Tolerances.h"

namespace DistributionLibrary {

// trunc(value) as int32, or false when value is NaN or out of range.
inline bool TruncToInt32(double value, int32_t& out) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// trunc(value) as int32, saturated at the type's range; NaN gives 0.
inline int32_t TruncClamped(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// ceiling(|extent + kBoxPadding| / cellSize) per axis; false when a count does not
// fit an int32.
inline bool GridCellCounts(const Point3D& extent, double cellSize, int32_t counts[3]) {
    const double padded[3] = {std::fabs(extent.x + kBoxPadding), std::fabs(extent.y + kBoxPadding),
                              std::fabs(extent.z + kBoxPadding)};
    for (int axis = 0; axis < 3; ++axis)
        if (!TruncToInt32(std::ceil(padded[axis] / cellSize), counts[axis])) return false;
    return true;
}

}  // namespace DistributionLibrary
