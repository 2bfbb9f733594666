#include "WeightLevel.h"

#include <array>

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

// Entry 256 * r + b: the position of the r-th set bit of byte b (8 when b has
// no more than r bits).
constexpr std::array<uint8_t, 256 * 8> makeSelectInByte() {
    std::array<uint8_t, 256 * 8> table{};
    for (size_t r = 0; r < 8; ++r)
        for (size_t b = 0; b < 256; ++b) {
            size_t seen = 0;
            uint8_t at = 8;
            for (uint8_t bit = 0; bit < 8; ++bit)
                if ((b >> bit) & 1) {
                    if (seen == r) {
                        at = bit;
                        break;
                    }
                    ++seen;
                }
            table[256 * r + b] = at;
        }
    return table;
}

constexpr std::array<uint8_t, 256 * 8> kSelectInByte = makeSelectInByte();

// The position of the r-th set bit of mask (r below its bit count), without
// branches: the byte is found by comparing r with every byte's prefix count
// at once.
size_t selectBit(uint64_t mask, size_t r) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const uint64_t prefix = bytePrefixCounts(mask);
    // High bit of byte i set where prefix count i <= r (both below 128).
    const uint64_t atOrBelow = ((r * kOnes) | kHighs) - prefix;
    const size_t place = static_cast<size_t>((((atOrBelow & kHighs) >> 7) * kOnes) >> 56) * 8;
    const size_t before = static_cast<size_t>(((prefix << 8) >> place) & 0xFF);
    const size_t byte = static_cast<size_t>((mask >> place) & 0xFF);
    return place + kSelectInByte[256 * (r - before) + byte];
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
    size_t capacity = 1;
    while (capacity < occupied.size() + 1) capacity *= 2;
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
    const size_t r = static_cast<size_t>(remaining);
    const uint64_t* words = occupied[group].words;
    size_t w = 0, before = 0, running = 0;
    for (size_t i = 0; i < kWordsPerGroup; ++i) {
        running += countBits(words[i]);
        const size_t passed = running <= r;
        w += passed;
        before = passed ? running : before;
    }
    return group * kGroupSlots + w * 64 + selectBit(words[w], r - before);
}

size_t LevelNodes::SlotOfRankNear(size_t k, size_t slot, size_t rankOfSlot) const {
    if (k == rankOfSlot) return slot;
    const size_t group = slot / kGroupSlots;
    const uint64_t* words = occupied[group].words;
    size_t w = (slot / 64) % kWordsPerGroup;
    const size_t bit = slot % 64;
    if (k > rankOfSlot) {
        // The nodes after slot, word by word to the end of its group.
        size_t left = k - rankOfSlot - 1;
        uint64_t bits = words[w] & (~uint64_t(1) << bit);
        for (;;) {
            const size_t inWord = countBits(bits);
            if (left < inWord) return group * kGroupSlots + w * 64 + selectBit(bits, left);
            left -= inWord;
            if (++w == kWordsPerGroup) break;
            bits = words[w];
        }
    } else {
        // The nodes before slot, word by word back to the start of its group.
        size_t left = rankOfSlot - k - 1;
        uint64_t bits = words[w] & ((uint64_t(1) << bit) - 1);
        for (;;) {
            const size_t inWord = countBits(bits);
            if (left < inWord)
                return group * kGroupSlots + w * 64 + selectBit(bits, inWord - 1 - left);
            left -= inWord;
            if (w-- == 0) break;
            bits = words[w];
        }
    }
    return SlotOfRank(k);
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
