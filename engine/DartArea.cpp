/*
 * Maintains the area's occupied-level bitmap and empties its per-pass state.
 */
#include "DartArea.h"

namespace DistributionLibrary {

void DartArea::MarkLevel(size_t level, bool occupied) {
    const size_t word = level / 64;
    // Example: level 130 is bit 2 of word 2, so the bitmap first grows to three words.
    if (word >= occupiedLevels.size()) occupiedLevels.resize(word + 1, 0);
    const uint64_t bit = uint64_t(1) << (level % 64);
    if (occupied)
        occupiedLevels[word] |= bit;
    else
        occupiedLevels[word] &= ~bit;
}

void DartArea::ClearNodes() {
    levels.clear();
    lookAhead.Forget();
    occupiedLevels.clear();
    totalWeight = 0.0;
    ownedNodes.Clear();
    results.clear();
}

}  // namespace DistributionLibrary
