#include "WeightLevel.h"

#include <algorithm>

namespace DistributionLibrary {

namespace {

size_t lowestBit(size_t i) { return i & (~i + 1); }

}  // namespace

size_t LevelNodes::PushBack(NodeRef node) {
    if (blocks == 0 || counts[blocks - 1] == kBlockSlots) {
        const size_t group = blocks / kGroupBlocks;
        if (group + 1 >= tree.size()) Grow();
        if (blocks % kGroupBlocks == 0) counts.resize(counts.size() + kGroupBlocks, 0);
        entries.resize(entries.size() + kBlockSlots, NodeRef());
        ++blocks;
    }
    const size_t block = blocks - 1;
    const size_t slot = block * kBlockSlots + counts[block];
    entries[slot] = node;
    ++counts[block];
    for (size_t i = block / kGroupBlocks + 1; i < tree.size(); i += lowestBit(i)) ++tree[i];
    ++alive;
    return slot;
}

void LevelNodes::Grow() {
    size_t capacity = 1;
    while (capacity < blocks / kGroupBlocks + 1) capacity *= 2;
    std::vector<int32_t> grown(capacity + 1, 0);
    for (size_t i = 1; i <= capacity; ++i) {
        for (size_t b = (i - 1) * kGroupBlocks; b < std::min(i * kGroupBlocks, blocks); ++b)
            grown[i] += counts[b];
        const size_t parent = i + lowestBit(i);
        if (parent <= capacity) grown[parent] += grown[i];
    }
    tree.swap(grown);
}

size_t LevelNodes::SlotOfRank(size_t k) const {
    // The tree's last entry counts every node, more than k, so the descent
    // never steps past the capacity; steps are taken by masks, not branches,
    // as each goes either way by chance.
    const size_t capacity = tree.size() - 1;
    size_t group = 0;
    int64_t remaining = static_cast<int64_t>(k);
    for (size_t step = capacity; step > 0; step >>= 1) {
        const int64_t count = tree[group + step];
        const int64_t take = -static_cast<int64_t>(count <= remaining);
        group += step & static_cast<size_t>(take);
        remaining -= count & take;
    }
    // The block whose running count first exceeds the rest of k; padding
    // blocks count nothing.
    const size_t r = static_cast<size_t>(remaining);
    const uint8_t* groupCounts = &counts[group * kGroupBlocks];
    size_t block = 0, before = 0, running = 0;
    for (size_t i = 0; i < kGroupBlocks; ++i) {
        running += groupCounts[i];
        const size_t passed = running <= r;
        block += passed;
        before = passed ? running : before;
    }
    return (group * kGroupBlocks + block) * kBlockSlots + (r - before);
}

size_t LevelNodes::SlotOfRankNear(size_t k, size_t slot, size_t rankOfSlot) const {
    // Blocks further off than this are left to the full search.
    constexpr size_t kNearBlocks = 4;
    const size_t block = slot / kBlockSlots;
    const size_t index = slot % kBlockSlots;
    if (k >= rankOfSlot) {
        size_t ahead = k - rankOfSlot;
        if (index + ahead < counts[block]) return slot + ahead;
        ahead -= counts[block] - index;
        for (size_t b = block + 1; b < blocks && b <= block + kNearBlocks; ++b) {
            if (ahead < counts[b]) return b * kBlockSlots + ahead;
            ahead -= counts[b];
        }
    } else {
        size_t back = rankOfSlot - k;
        if (back <= index) return slot - back;
        back -= index;
        for (size_t b = block; b-- > 0 && b + kNearBlocks >= block;) {
            if (back <= counts[b]) return b * kBlockSlots + (counts[b] - back);
            back -= counts[b];
        }
    }
    return SlotOfRank(k);
}

bool LevelNodes::Erase(size_t slot) {
    const size_t block = slot / kBlockSlots;
    NodeRef* const at = entries.data() + slot;
    std::copy(at + 1, entries.data() + block * kBlockSlots + counts[block], at);
    --counts[block];
    for (size_t i = block / kGroupBlocks + 1; i < tree.size(); i += lowestBit(i)) --tree[i];
    --alive;
    // Blocks stay in place as their nodes leave, so a level whose nodes are
    // mostly gone is packed anew (an empty one gives back all its room): each
    // pack follows at least three removals per node it moves, and the
    // level's room follows the nodes alive.
    if (alive * 4 < entries.size() && (entries.size() >= kPackFromSlots || alive == 0)) {
        Pack();
        return true;
    }
    return false;
}

void LevelNodes::Pack() {
    LevelNodes packed;
    size_t block = 0, index = 0;
    packed.Fill(alive, [&] {
        while (index == counts[block]) {
            ++block;
            index = 0;
        }
        return entries[block * kBlockSlots + index++];
    });
    *this = std::move(packed);
}

void LevelNodes::Clear() {
    entries.clear();
    counts.clear();
    blocks = 0;
    tree.clear();
    alive = 0;
}

}  // namespace DistributionLibrary
