// A power-of-two weight class of choosable nodes. Its nodes keep their order
// under removal, and both finding the k-th node and removing one cost
// O(log n): occupied slots are marked in groups of 512 slots whose bits share
// one cache line, and a Fenwick tree over the groups' counts (small enough to
// stay in the nearest cache) finds the group that holds the k-th node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LargeBlocks.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

class LevelNodes {
public:
    size_t size() const { return alive; }
    bool empty() const { return alive == 0; }
    void Reserve(size_t n) { slots.reserve(n); }
    // Appends a node after all others and returns its slot.
    size_t PushBack(TriangleNode* node);
    // The slot of the k-th node in order (k < size()).
    size_t SlotOfRank(size_t k) const;
    // The same as SlotOfRank(k), found from a live slot whose rank is known;
    // cheap when k lies close to that rank.
    size_t SlotOfRankNear(size_t k, size_t slot, size_t rankOfSlot) const;
    TriangleNode* At(size_t slot) const { return slots[slot]; }
    void PrefetchSlot(size_t slot) const { __builtin_prefetch(&slots[slot]); }
    void Erase(size_t slot);
    void Clear();

private:
    void Grow();

    static constexpr size_t kWordsPerGroup = 8;
    static constexpr size_t kGroupSlots = 64 * kWordsPerGroup;
    struct alignas(64) Group {
        uint64_t words[kWordsPerGroup] = {};
    };

    // Removed nodes leave their slot behind, its bit cleared.
    std::vector<TriangleNode*, BlockAllocator<TriangleNode*>> slots;
    std::vector<Group> occupied;
    // 1-based Fenwick tree over the groups' counts, sized to the smallest
    // power of two that holds them (tree.size() - 1 groups).
    std::vector<int32_t> tree;
    size_t alive = 0;
};

struct WeightLevel {
    double lowerBound = 0.0;
    double upperBound = 0.0;
    double sum = 0.0;
    LevelNodes nodes;
};

}  // namespace DistributionLibrary
