// Choosing triangle nodes in proportion to their weight through power-of-two
// weight levels, refining nodes a dart could not use, and retiring nodes that
// lie under a copy's clear disc.
#pragma once

#include <cstddef>
#include <vector>

#include "Coverage.h"
#include "DartArea.h"
#include "ITextureSource.h"
#include "NeighbourGrid.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// A chosen node with where it sits: its level and its slot in the level,
// which holds until a node leaves the level.
struct NodePick {
    TriangleNode* node = nullptr;
    size_t level = 0;
    size_t slot = 0;
};

// Sorts the nodes of positive, finite weight into the area's levels.
void BuildWeightLevels(const std::vector<TriangleNode*>& nodes, DartArea& area);

// Draws a node with probability proportional to its weight; false when no
// node can be chosen.
bool PickTriangle(DartArea& area, NodePick& pick);

// Removes the picked node from its level, keeping the order of the others.
void LeaveLevel(DartArea& area, const NodePick& pick);

// The picked node leaves its level; its children that are not covered by the
// area's grid and keep enough weight join the levels. likely names a record
// that probably covers some children (see CoveredChildren).
void RefineTriangle(DartArea& area, const NodePick& pick, ITextureSource* mask, double minDistance,
                    const GatheredRecord& likely = GatheredRecord());

// Most nodes the pre-split may add (about 1.6 GB of nodes).
constexpr size_t kPresplitNodeBudget = size_t(1) << 24;

// Splits the nodes (which grows the list) until each uncovered node is smaller
// than threshold; appends the kept nodes to kept and returns their total
// weight. Throws std::bad_alloc past nodeBudget new nodes.
double PresplitTriangles(double threshold, const NeighbourGrid& grid, ITextureSource* mask,
                         NodeArena& nodes, std::vector<TriangleNode*>& kept,
                         size_t nodeBudget = kPresplitNodeBudget);

}  // namespace DistributionLibrary
