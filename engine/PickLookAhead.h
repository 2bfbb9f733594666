// Fetching ahead what the next dart's node choice will read. An area's next
// two draws are known before they are made, and with them the level and the
// rank the next choice will most likely take: its slot and its node can be
// asked of the memory system while the current dart is still at work.
// Looking ahead draws nothing and changes no choice.
#pragma once

#include <boost/random/mersenne_twister.hpp>
#include <cstddef>
#include <cstdint>

#include "WeightLevel.h"

namespace DistributionLibrary {

struct DartArea;

// mt19937 that can also show its next two outputs. Looking ahead does not
// change the sequence the engine yields.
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

// The guess at an area's next pick, kept true to the area's levels. The
// levels report every change to it; a removal before the guessed node keeps
// its slot and rank current, a removal of that node drops the guess.
class PickLookAhead {
public:
    // Fetches the slot the next pick will most likely read, from the area's
    // next two draws and its levels as they stand; with node, also the node
    // in that slot (which waits for the slot to arrive).
    void Fetch(DartArea& area, bool node);
    // Where the guessed node sits when the guess lies in level, as a slot and
    // the rank of that slot: the next pick most likely lands a few nodes from
    // it. False without such a guess.
    bool Near(size_t pickLevel, size_t& nearSlot, size_t& nearRank) const {
        if (!valid || level != pickLevel) return false;
        nearSlot = slot;
        nearRank = rank;
        return true;
    }

    // The levels were rebuilt or emptied.
    void Forget() {
        valid = false;
        ++levelChanges;
    }
    // A node joined the end of a level.
    void Joined() { ++levelChanges; }
    // The node at slot left level.
    void Left(size_t leftLevel, size_t leftSlot) {
        ++levelChanges;
        if (!valid || leftLevel != level) return;
        // Appended nodes come after the guess, so only a removal before it
        // moves it.
        if (leftSlot < slot) {
            --rank;
            slot = LevelNodes::SlotAfterErase(slot, leftSlot);
        } else if (leftSlot == slot) {
            valid = false;
        }
    }

private:
    bool valid = false;
    // The draws and the level state the guess was made for.
    uint32_t outputs[2] = {0, 0};
    uint64_t madeAt = 0;
    // Counts changes to the levels.
    uint64_t levelChanges = 0;
    size_t level = 0;
    size_t slot = 0;
    size_t rank = 0;
};

}  // namespace DistributionLibrary
