// The state of one dart-throwing pass over a set of triangle nodes.
#pragma once

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cstdint>
#include <vector>

#include "Intrinsics.h"
#include "NeighbourGrid.h"
#include "Sample.h"
#include "TriangleNode.h"
#include "WeightLevel.h"

namespace DistributionLibrary {

// The area's random engine: mt19937 that can also show its next outputs, so
// that the data the next dart will read can be fetched ahead. Looking ahead
// does not change the sequence the engine yields.
class PeekableEngine {
public:
    using result_type = boost::random::mt19937::result_type;
    static result_type min() { return boost::random::mt19937::min(); }
    static result_type max() { return boost::random::mt19937::max(); }

    void seed(uint32_t value) {
        engine.seed(value);
        waiting = 0;
    }
    result_type operator()() {
        if (waiting == 0) return engine();
        const result_type value = ahead[head];
        head ^= 1;
        --waiting;
        return value;
    }
    // The output i calls from now will yield (i < 2).
    result_type Peek(unsigned i) {
        while (waiting <= i) {
            ahead[(head + waiting) & 1] = engine();
            ++waiting;
        }
        return ahead[(head + i) & 1];
    }

private:
    boost::random::mt19937 engine;
    result_type ahead[2] = {0, 0};
    unsigned head = 0;
    unsigned waiting = 0;
};

struct DartArea {
    // Choosable nodes by weight class; level d holds weights in
    // (W / 2^(d+1), W / 2^d].
    std::vector<WeightLevel> levels;
    double totalWeight = 0.0;
    // Nodes this area made; the nodes it was given belong to the run.
    NodeArena ownedNodes;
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
    // Counts changes to the levels, so that a guess at the next pick can
    // tell whether it still holds.
    uint64_t levelChanges = 0;
    // The last guess at the next pick: for which next two outputs and level
    // state it was made, and the level, slot and rank it found. Removals
    // from the levels keep slot and rank current, or drop the guess with its
    // node.
    struct LikelyPick {
        bool valid = false;
        uint32_t outputs[2] = {0, 0};
        uint64_t levelChanges = 0;
        size_t level = 0;
        size_t slot = 0;
        size_t rank = 0;
    } likelyPick;

    // One draw of the area's uniform distribution on [0, 1).
    double U() { return uniform(generator); }
    // The value the i-th next U() will return (i < 2), drawing nothing.
    double PeekU(unsigned i);
    // The output the i-th next draw will use (i < 2), drawing nothing.
    uint32_t PeekOutput(unsigned i) { return generator.Peek(i); }
    void MarkLevel(size_t level, bool occupied);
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
