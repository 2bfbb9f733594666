#include "TriangleLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "Intrinsics.h"
#include "Tolerances.h"
#include "WorkerPool.h"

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

void joinLevel(DartArea& area, size_t d, NodeRef node) {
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

// Roots one worker tests at a time.
constexpr size_t kRootChunk = size_t(1) << 16;

}  // namespace

void BuildWeightLevels(const std::vector<NodeRef>& nodes, DartArea& area) {
    area.levels.clear();
    area.occupiedLevels.clear();
    area.lookAhead.Forget();
    double largest = 0.0;
    for (const NodeRef n : nodes) {
        const double weight = area.WeightOf(n);
        if (std::isfinite(weight) && weight > largest) largest = weight;
    }
    // Each node's level first, then each level filled at once: a level built
    // node by node would update its index for every node.
    constexpr uint16_t kNoLevel = std::numeric_limits<uint16_t>::max();
    std::vector<uint16_t> levelOf(nodes.size(), kNoLevel);
    std::vector<size_t> sizes;
    // Neighbouring nodes often weigh the same (a regular mesh), and the same
    // weight has the same level.
    double lastWeight = std::numeric_limits<double>::quiet_NaN();
    long lastLevel = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double weight = area.WeightOf(nodes[i]);
        if (!(weight > 0.0) || !std::isfinite(weight)) continue;
        if (weight != lastWeight) {
            lastWeight = weight;
            lastLevel = LevelOfRatio(weight / largest);
        }
        const long d = lastLevel;
        if (d < 0) continue;
        if (static_cast<size_t>(d) >= area.levels.size()) {
            area.levels.resize(static_cast<size_t>(d) + 1);
            sizes.resize(static_cast<size_t>(d) + 1, 0);
        }
        // Levels end near 1075, where the ratio of weights underflows.
        levelOf[i] = static_cast<uint16_t>(d);
        ++sizes[static_cast<size_t>(d)];
        area.levels[static_cast<size_t>(d)].sum += weight;
    }
    for (size_t d = 0; d < area.levels.size(); ++d) {
        if (sizes[d] == 0) continue;
        size_t next = 0;
        area.levels[d].nodes.Fill(sizes[d], [&] {
            while (levelOf[next] != d) ++next;
            return nodes[next++];
        });
        area.MarkLevel(d, true);
        area.lookAhead.Joined();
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
        if (x <= area.WeightOf(level.nodes.At(slot)) / level.upperBound) break;
    }
    pick.ref = level.nodes.At(slot);
    if (pick.ref.IsRoot()) {
        area.roots->Expand(pick.ref.triangle(), area.pickedRoot);
        pick.node = &area.pickedRoot;
    } else {
        pick.node = pick.ref.node();
    }
    pick.level = static_cast<size_t>(chosen);
    pick.slot = slot;
    return true;
}

void LeaveLevel(DartArea& area, const NodePick& pick) {
    WeightLevel& level = area.levels[pick.level];
    const double weight = pick.node->weight;
    if (level.nodes.Erase(pick.slot))
        area.lookAhead.Forget();
    else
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
    const TriangleNode* parent = pick.node;
    if (pick.ref.IsRoot() && !area.recycleNodes) parent = area.ownedNodes.Add(*pick.node);
    TriangleNode children[4];
    SplitTriangle(*parent, children);
    bool covered[4];
    CoveredChildren(area.grid, children, covered, likely);
    // The children are split off: the node itself is not read again.
    if (area.recycleNodes) area.ownedNodes.Recycle(pick.node);
    const double smallest = minDistance * kSmallestChildShare * minDistance * kShortPi;
    for (int k = 0; k < 4; ++k) {
        TriangleNode& child = children[k];
        if (covered[k]) continue;
        if (mask != nullptr) {
            const float mean = ChildMaskMean(*parent, k, *mask);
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
        joinLevel(area, static_cast<size_t>(d), NodeRef::Node(stored));
        area.levels[static_cast<size_t>(d)].sum += stored->weight;
        area.totalWeight += stored->weight;
    }
}

double PresplitTriangles(double threshold, const NeighbourGrid& grid, ITextureSource* mask,
                         const RootTriangles& roots, bool parallel, NodeArena& nodes,
                         std::vector<NodeRef>& kept, size_t nodeBudget) {
    enum Verdict : uint8_t { kDrop, kKeep, kSplit };
    const auto verdictOf = [&](const TriangleNode& node) {
        // A node with a corner at infinity or NaN would split forever.
        if (!HasFiniteCorners(node) || IsTriangleCovered(grid, node)) return kDrop;
        if (threshold > longestExtent(node))
            // A weight that is not finite could never be chosen and would
            // spoil the total.
            return std::isfinite(node.weight) ? kKeep : kDrop;
        return kSplit;
    };
    // Roots are tested apart from one another, so the tests may run at once;
    // what follows from them happens in triangle order.
    const size_t triangles = roots.mesh()->triangles.size();
    std::vector<uint8_t> verdicts(triangles, kDrop);
    // A search may build the grid's finer index; tests at once must only read.
    if (parallel) grid.BuildSearchIndex();
    RunTasks(parallel, (triangles + kRootChunk - 1) / kRootChunk, [&](size_t c) {
        const size_t end = std::min(triangles, (c + 1) * kRootChunk);
        for (size_t j = c * kRootChunk; j < end; ++j) {
            const int32_t triangle = static_cast<int32_t>(j);
            if (!roots.Holds(triangle)) continue;
            TriangleNode root;
            roots.Expand(triangle, root);
            verdicts[j] = verdictOf(root);
        }
    });

    double total = 0.0;
    // A mesh whose box does not hold its vertices (a damaged scene) can ask
    // for splits without end; past this many children the set-up counts as
    // out of memory rather than wait for the system to give out.
    size_t children = 0;
    const auto split = [&](const TriangleNode& node) {
        if (children + 4 > nodeBudget) throw std::bad_alloc();
        children += 4;
        TriangleNode made[4];
        SplitTriangle(node, made);
        for (int k = 0; k < 4; ++k) {
            if (mask != nullptr)
                made[k].weight = static_cast<double>(static_cast<float>(made[k].weight) *
                                                     ChildMaskMean(node, k, *mask));
            nodes.Add(made[k]);
        }
    };
    kept.reserve(kept.size() +
                 static_cast<size_t>(std::count(verdicts.begin(), verdicts.end(), kKeep)));
    for (size_t j = 0; j < triangles; ++j) {
        const int32_t triangle = static_cast<int32_t>(j);
        if (verdicts[j] == kKeep) {
            kept.push_back(NodeRef::Root(triangle));
            total += roots.Weight(triangle);
        } else if (verdicts[j] == kSplit) {
            TriangleNode root;
            roots.Expand(triangle, root);
            split(*nodes.Add(root));
        }
    }
    verdicts = std::vector<uint8_t>();
    // The split roots among the nodes were dealt with above.
    for (size_t i = 0; i < nodes.size(); ++i) {
        TriangleNode& node = nodes[i];
        if (node.child < 0) continue;
        switch (verdictOf(node)) {
            case kKeep:
                kept.push_back(NodeRef::Node(&node));
                total += node.weight;
                break;
            case kSplit:
                split(node);
                break;
            case kDrop:
                break;
        }
    }
    return total;
}

}  // namespace DistributionLibrary
