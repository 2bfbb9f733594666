// Open-addressing map from keys to 32-bit values: a lookup usually reads one
// cache line, where a map of linked nodes reads two or more. Growing keeps the
// table as it was when memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LargeBlocks.h"

namespace DistributionLibrary {

// Hash maps a Key to a size_t whose low bits are well mixed: slots are taken
// by the low bits alone.
template <typename Key, typename Hash>
class ProbeTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Empties the table and frees its slots.
    void clear() {
        slots.clear();
        slots.shrink_to_fit();
        used = 0;
    }
    // The value stored for key, or null.
    const uint32_t* find(const Key& key) const {
        if (slots.empty()) return nullptr;
        const size_t mask = slots.size() - 1;
        for (size_t i = Hash()(key) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.value == kNone) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    // Adds an absent key with a value other than kNone. Throws
    // std::bad_alloc, the table unchanged, when growing runs out of memory.
    void insert(const Key& key, uint32_t value) {
        if (2 * (used + 1) > slots.size()) grow();
        place(slots, key, value);
        ++used;
    }

private:
    struct Slot {
        Key key{};
        uint32_t value = kNone;
    };
    using Slots = std::vector<Slot, BlockAllocator<Slot>>;

    static void place(Slots& table, const Key& key, uint32_t value) {
        const size_t mask = table.size() - 1;
        size_t i = Hash()(key) & mask;
        while (table[i].value != kNone) i = (i + 1) & mask;
        table[i].key = key;
        table[i].value = value;
    }
    void grow() {
        Slots larger(slots.empty() ? 16 : 2 * slots.size());
        for (const Slot& slot : slots)
            if (slot.value != kNone) place(larger, slot.key, slot.value);
        slots.swap(larger);
    }

    Slots slots;
    size_t used = 0;
};

}  // namespace DistributionLibrary
