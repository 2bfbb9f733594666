// The state of one dart-throwing pass over a set of triangle nodes.
#pragma once

#include <boost/random/normal_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cstdint>
#include <vector>

#include "Intrinsics.h"
#include "NeighbourGrid.h"
#include "PickLookAhead.h"
#include "RootTriangles.h"
#include "Sample.h"
#include "TriangleNode.h"
#include "WeightLevel.h"

namespace DistributionLibrary {

struct DartArea {
    // Choosable nodes by weight class; level d holds weights in
    // (W / 2^(d+1), W / 2^d].
    std::vector<WeightLevel> levels;
    double totalWeight = 0.0;
    // Nodes this area made; the nodes it was given belong to the run.
    NodeArena ownedNodes;
    // The run's roots, which the levels name by triangle; null when every
    // node the area was given is a full node.
    const RootTriangles* roots = nullptr;
    // The full node of the root the last pick chose: a dart reads it there,
    // and a split copies it into ownedNodes when the children need a lasting
    // parent.
    TriangleNode pickedRoot;
    // Without textures nothing reads a node's parent, so the nodes this area
    // made can be reused once they leave the levels.
    bool recycleNodes = false;
    std::vector<Sample> results;
    // Darts thrown in this area's pass.
    int64_t darts = 0;
    NeighbourGrid grid;
    int32_t limit = 0;
    int32_t count = 0;
    PeekableEngine generator;
    boost::random::uniform_real_distribution<double> uniform{0.0, 1.0};
    boost::random::normal_distribution<double> leftNormal{0.0, 1.0};
    boost::random::normal_distribution<double> rightNormal{0.0, 1.0};
    // One bit per level that holds nodes, so that a choice walks only those.
    std::vector<uint64_t> occupiedLevels;
    // The guess at the next pick, whose data is fetched ahead.
    PickLookAhead lookAhead;

    double WeightOf(NodeRef ref) const {
        return ref.IsRoot() ? roots->Weight(ref.triangle()) : ref.node()->weight;
    }
    // One draw of the area's uniform distribution on [0, 1).
    double U() { return uniform(generator); }
    void MarkLevel(size_t level, bool occupied);
    // The first level whose running sum of weights exceeds r; when the sum
    // never does, the last level that holds nodes. -1 when none holds any.
    long ChooseLevel(double r) const {
        // Empty levels add exactly 0 to the running sum, so skipping them
        // chooses the same level.
        double running = 0.0;
        long last = -1;
        const long chosen = VisitOccupiedLevels([&](size_t d) {
            last = static_cast<long>(d);
            running += levels[d].sum;
            return running > r;
        });
        return chosen < 0 ? last : chosen;
    }
    // Levels that hold nodes, in order, until visit returns true; returns
    // the level visit stopped at, or -1.
    template <typename Visit>
    long VisitOccupiedLevels(Visit&& visit) const;
    // Drops levels, nodes and results (the grid and generator stay).
    void ClearNodes();
};

template <typename Visit>
long DartArea::VisitOccupiedLevels(Visit&& visit) const {
    for (size_t word = 0; word < occupiedLevels.size(); ++word) {
        uint64_t bits = occupiedLevels[word];
        while (bits != 0) {
            const size_t level = word * 64 + static_cast<size_t>(LowestSetBit(bits));
            if (visit(level)) return static_cast<long>(level);
            bits &= bits - 1;
        }
    }
    return -1;
}

}  // namespace DistributionLibrary
