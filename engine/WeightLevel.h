// A power-of-two weight class of choosable nodes, in the order they joined,
// which removals keep. Nodes sit packed at the front of blocks of 64 slots: a
// removal moves the later nodes of its block down by one. Finding the k-th
// node reads only small counts (a Fenwick tree over groups of 16 blocks, then
// the group's block counts, both small enough to stay in a near cache) before
// its slot, so a guess at a coming pick can fetch that slot without waiting.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Intrinsics.h"
#include "LargeBlocks.h"
#include "RootTriangles.h"

namespace DistributionLibrary {

class LevelNodes {
public:
    size_t size() const { return alive; }
    bool empty() const { return alive == 0; }
    // Slots the level holds room for, in use or not.
    size_t SlotCount() const { return entries.capacity(); }
    // Appends a node after all others and returns its slot. Slots of other
    // nodes stay as they are.
    size_t PushBack(NodeRef node);
    // Fills an empty level with count nodes, next() yielding them in order:
    // the same level as count PushBacks, built in one pass.
    template <typename Next>
    void Fill(size_t count, Next&& next);
    // The slot of the k-th node in order (k < size()).
    size_t SlotOfRank(size_t k) const;
    // The same as SlotOfRank(k), found from the slot of a node whose rank is
    // known; cheap when k lies close to that rank.
    size_t SlotOfRankNear(size_t k, size_t slot, size_t rankOfSlot) const;
    NodeRef At(size_t slot) const { return entries[slot]; }
    void PrefetchSlot(size_t slot) const { Prefetch(&entries[slot]); }
    // Removes the node at slot, keeping the order of the others. Returns true
    // when the level was packed anew to give back the room of removed nodes:
    // then every slot may have moved (ranks stay).
    bool Erase(size_t slot);
    // Where the node at slot sits after the node at erased, an earlier slot,
    // was removed.
    static size_t SlotAfterErase(size_t slot, size_t erased) {
        return slot / kBlockSlots == erased / kBlockSlots ? slot - 1 : slot;
    }
    void Clear();

private:
    void Grow();
    // Packs the nodes into as few blocks as hold them, in order, and frees
    // the rest.
    void Pack();

    static constexpr size_t kBlockSlots = 64;
    static constexpr size_t kGroupBlocks = 16;
    // Smaller levels are not worth packing anew.
    static constexpr size_t kPackFromSlots = kBlockSlots * kGroupBlocks;

    // Whole blocks; a block's nodes fill its first counts[block] slots.
    std::vector<NodeRef, BlockAllocator<NodeRef>> entries;
    // Per block, padded with empty blocks to whole groups.
    std::vector<uint8_t> counts;
    size_t blocks = 0;
    // 1-based Fenwick tree over the groups' counts, sized to the smallest
    // power of two that holds them (tree.size() - 1 groups).
    std::vector<int32_t> tree;
    size_t alive = 0;
};

template <typename Next>
void LevelNodes::Fill(size_t count, Next&& next) {
    blocks = (count + kBlockSlots - 1) / kBlockSlots;
    counts.assign((blocks + kGroupBlocks - 1) / kGroupBlocks * kGroupBlocks, 0);
    entries.assign(blocks * kBlockSlots, NodeRef());
    for (size_t i = 0; i < count; ++i) entries[i] = next();
    for (size_t b = 0; b < blocks; ++b)
        counts[b] = static_cast<uint8_t>(std::min(kBlockSlots, count - b * kBlockSlots));
    alive = count;
    Grow();
}

struct WeightLevel {
    double lowerBound = 0.0;
    double upperBound = 0.0;
    double sum = 0.0;
    LevelNodes nodes;
};

}  // namespace DistributionLibrary
