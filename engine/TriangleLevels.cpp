#include "TriangleLevels.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Intrinsics.h"
#include "Tolerances.h"

namespace DistributionLibrary {

namespace {

// The level of a weight that is `ratio` times the upper bound of level 0, or
// -1 when the ratio cannot be classed. Weights above level 0 go to level 0,
// whose choice then always accepts them.
long LevelOfRatio(double ratio) {
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return -1;
    const double d = -std::trunc(std::log2(ratio));
    return d > 0.0 ? static_cast<long>(d) : 0;
}

void joinLevel(DartArea& area, size_t d, TriangleNode* node) {
    WeightLevel& level = area.levels[d];
    if (level.nodes.empty()) area.MarkLevel(d, true);
    level.nodes.PushBack(node);
    area.lookAhead.Joined();
}

double longestExtent(const TriangleNode& n) {
    double longest = 0.0;
    const double a[3][3] = {
        {n.p0.x, n.p1.x, n.p2.x}, {n.p0.y, n.p1.y, n.p2.y}, {n.p0.z, n.p1.z, n.p2.z}};
    for (const auto& axis : a) {
        const double extent =
            std::max({axis[0], axis[1], axis[2]}) - std::min({axis[0], axis[1], axis[2]});
        longest = std::max(longest, extent);
    }
    return longest;
}

}  // namespace

void BuildWeightLevels(const std::vector<TriangleNode*>& nodes, DartArea& area) {
    area.levels.clear();
    area.occupiedLevels.clear();
    area.lookAhead.Forget();
    double largest = 0.0;
    for (const TriangleNode* n : nodes)
        if (std::isfinite(n->weight) && n->weight > largest) largest = n->weight;
    for (TriangleNode* n : nodes) {
        if (!(n->weight > 0.0) || !std::isfinite(n->weight)) continue;
        const long d = LevelOfRatio(n->weight / largest);
        if (d < 0) continue;
        if (static_cast<size_t>(d) >= area.levels.size())
            area.levels.resize(static_cast<size_t>(d) + 1);
        joinLevel(area, static_cast<size_t>(d), n);
        area.levels[static_cast<size_t>(d)].sum += n->weight;
    }
    area.totalWeight = 0.0;
    for (size_t d = 0; d < area.levels.size(); ++d) {
        WeightLevel& level = area.levels[d];
        level.lowerBound = largest / std::pow(2.0, static_cast<double>(d + 1));
        level.upperBound = largest / std::pow(2.0, static_cast<double>(d));
        area.totalWeight += level.sum;
    }
}

bool PickTriangle(DartArea& area, NodePick& pick) {
    if (area.levels.empty() || !(area.totalWeight >= kLeastChoosableWeight)) return false;
    const long chosen = area.ChooseLevel(area.U() * area.totalWeight);
    if (chosen < 0) return false;
    WeightLevel& level = area.levels[static_cast<size_t>(chosen)];
    const double count = static_cast<double>(level.nodes.size());
    // The guess at this pick, kept current while the levels changed, most
    // likely lies a few nodes from the first try's.
    size_t nearSlot = 0, nearRank = 0;
    bool near = area.lookAhead.Near(static_cast<size_t>(chosen), nearSlot, nearRank);
    size_t slot;
    for (;;) {
        const double e = area.U();
        const size_t k = static_cast<size_t>(count * e);
        slot = near ? level.nodes.SlotOfRankNear(k, nearSlot, nearRank) : level.nodes.SlotOfRank(k);
        near = false;
        const double x = area.U();
        if (x <= level.nodes.At(slot)->weight / level.upperBound) break;
    }
    pick.node = level.nodes.At(slot);
    pick.level = static_cast<size_t>(chosen);
    pick.slot = slot;
    return true;
}

void LeaveLevel(DartArea& area, const NodePick& pick) {
    WeightLevel& level = area.levels[pick.level];
    const double weight = pick.node->weight;
    level.nodes.Erase(pick.slot);
    area.lookAhead.Left(pick.level, pick.slot);
    level.sum -= weight;
    if (level.nodes.empty()) {
        level.sum = 0.0;
        area.MarkLevel(pick.level, false);
    }
    area.totalWeight -= weight;
}

void RefineTriangle(DartArea& area, const NodePick& pick, ITextureSource* mask, double minDistance,
                    const GatheredRecord& likely) {
    LeaveLevel(area, pick);
    TriangleNode children[4];
    SplitTriangle(*pick.node, children);
    bool covered[4];
    CoveredChildren(area.grid, children, covered, likely);
    // The children are split off: the node itself is not read again.
    if (area.recycleNodes) area.ownedNodes.Recycle(pick.node);
    const double smallest = minDistance * kSmallestChildShare * minDistance * kShortPi;
    for (int k = 0; k < 4; ++k) {
        TriangleNode& child = children[k];
        if (covered[k]) continue;
        if (mask != nullptr) {
            const float mean = ChildMaskMean(*pick.node, k, *mask);
            if (mean <= 0.0f) continue;
            child.weight *= mean;
        }
        if (!(child.weight > smallest) || !std::isfinite(child.weight)) continue;
        const long d = LevelOfRatio(child.weight / area.levels[0].upperBound);
        if (d < 0) continue;
        TriangleNode* stored = area.ownedNodes.Add(child);
        while (area.levels.size() <= static_cast<size_t>(d)) {
            WeightLevel next;
            next.upperBound = area.levels.back().lowerBound;
            next.lowerBound = next.upperBound / 2;
            area.levels.push_back(std::move(next));
        }
        joinLevel(area, static_cast<size_t>(d), stored);
        area.levels[static_cast<size_t>(d)].sum += stored->weight;
        area.totalWeight += stored->weight;
    }
}

double PresplitTriangles(double threshold, const NeighbourGrid& grid, ITextureSource* mask,
                         NodeArena& nodes, std::vector<TriangleNode*>& kept, size_t nodeBudget) {
    double total = 0.0;
    // A mesh whose box does not hold its vertices (a damaged scene) can ask
    // for splits without end; past this many new nodes the set-up counts as
    // out of memory rather than wait for the system to give out.
    const size_t budget = nodes.size() + nodeBudget;
    for (size_t i = 0; i < nodes.size(); ++i) {
        TriangleNode& node = nodes[i];
        // A node with a corner at infinity or NaN would split forever.
        if (!HasFiniteCorners(node)) continue;
        if (IsTriangleCovered(grid, node)) continue;
        if (threshold > longestExtent(node)) {
            // A weight that is not finite could never be chosen and would
            // spoil the total.
            if (!std::isfinite(node.weight)) continue;
            kept.push_back(&node);
            total += node.weight;
            continue;
        }
        if (nodes.size() + 4 > budget) throw std::bad_alloc();
        TriangleNode children[4];
        SplitTriangle(node, children);
        for (int k = 0; k < 4; ++k) {
            if (mask != nullptr)
                children[k].weight = static_cast<double>(static_cast<float>(children[k].weight) *
                                                         ChildMaskMean(node, k, *mask));
            nodes.Add(children[k]);
        }
    }
    return total;
}

}  // namespace DistributionLibrary
