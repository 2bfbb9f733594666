// Helpers of the parallel-area split that stand on their own.
#pragma once

#include <cstdint>

namespace DistributionLibrary {

// The area indices along one axis whose grids receive an obstacle lying in
// global cell g, for areas u cells wide with a margin of A cells: the area the
// cell lies in unless the cell is in that area's top A - 1 layers, then the
// next area when the cell is in the top layer (the layer just below that
// area's lower face). Writes them primary first; returns how many (0 to 2).
int ObstacleAreaIndices(int32_t g, int32_t u, int32_t A, int32_t indices[2]);

}  // namespace DistributionLibrary
