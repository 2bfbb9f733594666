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
#include "RootTriangles.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// A chosen node with where it sits: its level and its slot in the level,
// which holds until a node leaves the level.
struct NodePick {
    // What the level holds.
    NodeRef ref;
    // The full node: ref's own, or for a root the area's pickedRoot.
    TriangleNode* node = nullptr;
    size_t level = 0;
    size_t slot = 0;
};

// Sorts the nodes of positive, finite weight into the area's levels (roots
// read their weights from area.roots).
void BuildWeightLevels(const std::vector<NodeRef>& nodes, DartArea& area);

// Draws a node with probability proportional to its weight; false when no
// node can be chosen. A chosen root is expanded into area.pickedRoot.
bool PickTriangle(DartArea& area, NodePick& pick);

// Removes the picked node from its level, keeping the order of the others.
void LeaveLevel(DartArea& area, const NodePick& pick);

// The picked node leaves its level; its children that are not covered by the
// area's grid and keep enough weight join the levels. likely names a record
// that probably covers some children (see CoveredChildren). A picked root
// becomes a full node of the area first unless the area recycles nodes (then
// nothing reads the children's parent).
void RefineTriangle(DartArea& area, const NodePick& pick, ITextureSource* mask, double minDistance,
                    const GatheredRecord& likely = GatheredRecord());

// Most nodes the pre-split may add (about 1.6 GB of nodes).
constexpr size_t kPresplitNodeBudget = size_t(1) << 24;

// Splits the roots (in triangle order), then the nodes the splits made (in the
// order they were made), until each uncovered node is smaller than threshold;
// appends the kept ones to kept and returns their total weight. A root that is
// split becomes a full node in nodes, followed by its children; roots kept
// whole stay roots. With parallel, the roots are tested on the worker pool
// (the grid is only read). Throws std::bad_alloc past nodeBudget children.
double PresplitTriangles(double threshold, const NeighbourGrid& grid, ITextureSource* mask,
                         const RootTriangles& roots, bool parallel, NodeArena& nodes,
                         std::vector<NodeRef>& kept, size_t nodeBudget = kPresplitNodeBudget);

}  // namespace DistributionLibrary
