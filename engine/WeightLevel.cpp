#include "WeightLevel.h"

namespace DistributionLibrary {

namespace {

size_t lowestBit(size_t i) { return i & (~i + 1); }

// Bits set in each byte of mask, summed over that byte and all below it: byte
// i of the result counts the bits of bytes 0..i. Plain arithmetic, so that no
// library call stands in for a missing population-count instruction.
uint64_t bytePrefixCounts(uint64_t mask) {
    uint64_t x = mask - ((mask >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return x * 0x0101010101010101ull;
}

size_t countBits(uint64_t mask) { return static_cast<size_t>(bytePrefixCounts(mask) >> 56); }

// The position of the r-th set bit of mask (r below its bit count).
size_t selectBit(uint64_t mask, size_t r) {
    const uint64_t prefix = bytePrefixCounts(mask);
    size_t byte = 0;
    while (((prefix >> (8 * byte)) & 0xFF) <= r) ++byte;
    const size_t before = byte == 0 ? 0 : static_cast<size_t>((prefix >> (8 * (byte - 1))) & 0xFF);
    uint64_t bits = (mask >> (8 * byte)) & 0xFF;
    for (size_t left = r - before; left > 0; --left) bits &= bits - 1;
    return 8 * byte + static_cast<size_t>(__builtin_ctzll(bits));
}

}  // namespace

size_t LevelNodes::PushBack(TriangleNode* node) {
    const size_t slot = slots.size();
    const size_t group = slot / kGroupSlots;
    if (group >= occupied.size()) {
        if (group + 1 >= tree.size()) Grow();
        occupied.emplace_back();
    }
    slots.push_back(node);
    occupied[group].words[(slot / 64) % kWordsPerGroup] |= uint64_t(1) << (slot % 64);
    for (size_t i = group + 1; i < tree.size(); i += lowestBit(i)) ++tree[i];
    ++alive;
    return slot;
}

void LevelNodes::Grow() {
    size_t capacity = 64;
    while (capacity < 2 * (occupied.size() + 1)) capacity *= 2;
    std::vector<int32_t> grown(capacity + 1, 0);
    for (size_t i = 1; i <= capacity; ++i) {
        if (i <= occupied.size())
            for (uint64_t word : occupied[i - 1].words)
                grown[i] += static_cast<int32_t>(countBits(word));
        const size_t parent = i + lowestBit(i);
        if (parent <= capacity) grown[parent] += grown[i];
    }
    tree.swap(grown);
}

size_t LevelNodes::SlotOfRank(size_t k) const {
    const size_t capacity = tree.size() - 1;
    size_t group = 0;
    int64_t remaining = static_cast<int64_t>(k);
    for (size_t step = capacity; step > 0; step >>= 1) {
        if (group + step <= capacity && tree[group + step] <= remaining) {
            group += step;
            remaining -= tree[group];
        }
    }
    size_t r = static_cast<size_t>(remaining);
    const uint64_t* words = occupied[group].words;
    size_t w = 0;
    for (;; ++w) {
        const size_t inWord = countBits(words[w]);
        if (r < inWord) break;
        r -= inWord;
    }
    return group * kGroupSlots + w * 64 + selectBit(words[w], r);
}

void LevelNodes::Erase(size_t slot) {
    const size_t group = slot / kGroupSlots;
    occupied[group].words[(slot / 64) % kWordsPerGroup] &= ~(uint64_t(1) << (slot % 64));
    for (size_t i = group + 1; i < tree.size(); i += lowestBit(i)) --tree[i];
    --alive;
}

void LevelNodes::Clear() {
    slots.clear();
    occupied.clear();
    tree.clear();
    alive = 0;
}

}  // namespace DistributionLibrary
