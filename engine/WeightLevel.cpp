#include "WeightLevel.h"

namespace DistributionLibrary {

namespace {

size_t lowestBit(size_t i) { return i & (~i + 1); }

// The position of the r-th set bit of mask (r below its bit count).
size_t selectBit(uint64_t mask, size_t r) {
    size_t offset = 0;
    for (;;) {
        const size_t inByte = static_cast<size_t>(__builtin_popcountll(mask & 0xFF));
        if (r < inByte) break;
        r -= inByte;
        mask >>= 8;
        offset += 8;
    }
    for (; r > 0; --r) mask &= mask - 1;
    return offset + static_cast<size_t>(__builtin_ctzll(mask));
}

}  // namespace

size_t LevelNodes::PushBack(TriangleNode* node) {
    const size_t slot = slots.size();
    const size_t block = slot / 64;
    if (block >= occupied.size()) {
        if (block + 1 >= tree.size()) Grow();
        occupied.push_back(0);
    }
    slots.push_back(node);
    occupied[block] |= uint64_t(1) << (slot % 64);
    for (size_t i = block + 1; i < tree.size(); i += lowestBit(i)) ++tree[i];
    ++alive;
    return slot;
}

void LevelNodes::Grow() {
    size_t capacity = 64;
    while (capacity < 2 * (occupied.size() + 1)) capacity *= 2;
    std::vector<int32_t> grown(capacity + 1, 0);
    for (size_t i = 1; i <= capacity; ++i) {
        if (i <= occupied.size()) grown[i] += __builtin_popcountll(occupied[i - 1]);
        const size_t parent = i + lowestBit(i);
        if (parent <= capacity) grown[parent] += grown[i];
    }
    tree.swap(grown);
}

size_t LevelNodes::SlotOfRank(size_t k) const {
    const size_t capacity = tree.size() - 1;
    size_t block = 0;
    int64_t remaining = static_cast<int64_t>(k);
    for (size_t step = capacity; step > 0; step >>= 1) {
        if (block + step <= capacity && tree[block + step] <= remaining) {
            block += step;
            remaining -= tree[block];
        }
    }
    return block * 64 + selectBit(occupied[block], static_cast<size_t>(remaining));
}

void LevelNodes::Erase(size_t slot) {
    const size_t block = slot / 64;
    occupied[block] &= ~(uint64_t(1) << (slot % 64));
    for (size_t i = block + 1; i < tree.size(); i += lowestBit(i)) --tree[i];
    --alive;
}

void LevelNodes::Clear() {
    slots.clear();
    occupied.clear();
    tree.clear();
    alive = 0;
}

}  // namespace DistributionLibrary
