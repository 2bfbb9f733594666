// Whether triangle nodes lie wholly under the clear disc of a copy already in
// a grid: such nodes leave the choice, since no dart in them can succeed.
#pragma once

#include <vector>

#include "DartArea.h"
#include "NeighbourGrid.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// Whether some record of the grid keeps all three corners of node within its
// clear disc.
bool IsTriangleCovered(const NeighbourGrid& grid, const TriangleNode& node);

// Whether each of four sibling nodes is covered, as IsTriangleCovered tells,
// with one visit of the grid cells. scratch is working storage.
void CoveredChildren(const NeighbourGrid& grid, const TriangleNode children[4], bool covered[4],
                     std::vector<GatheredRecord>& scratch);

}  // namespace DistributionLibrary
