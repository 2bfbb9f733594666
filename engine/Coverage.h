// Whether triangle nodes lie wholly under the clear disc of a copy already in
// a grid: such nodes leave the choice, since no dart in them can succeed.
#pragma once

#include "NeighbourGrid.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// Whether some record of the grid keeps all three corners of node within its
// clear disc.
bool IsTriangleCovered(const NeighbourGrid& grid, const TriangleNode& node);

// Whether each of four sibling nodes (as SplitTriangle makes them) is
// covered, as IsTriangleCovered tells, with one visit of the grid cells.
// likely, when it names a record, is tried first: a record of the grid that
// probably covers some of them (one a dart in their parent just met).
void CoveredChildren(const NeighbourGrid& grid, const TriangleNode children[4], bool covered[4],
                     const GatheredRecord& likely = GatheredRecord());

}  // namespace DistributionLibrary
