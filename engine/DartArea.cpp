#include "DartArea.h"

namespace DistributionLibrary {

namespace {

// Yields one given output, as the engine would.
struct FixedOutput {
    using result_type = PeekableEngine::result_type;
    static result_type min() { return PeekableEngine::min(); }
    static result_type max() { return PeekableEngine::max(); }
    result_type value;
    result_type operator()() const { return value; }
};

}  // namespace

double DartArea::PeekU(unsigned i) {
    // The distribution turns one 32-bit output into one value below 1.
    FixedOutput output{generator.Peek(i)};
    return uniform(output);
}

void DartArea::MarkLevel(size_t level, bool occupied) {
    const size_t word = level / 64;
    if (word >= occupiedLevels.size()) occupiedLevels.resize(word + 1, 0);
    const uint64_t bit = uint64_t(1) << (level % 64);
    if (occupied)
        occupiedLevels[word] |= bit;
    else
        occupiedLevels[word] &= ~bit;
}

void DartArea::ClearNodes() {
    levels.clear();
    ++levelChanges;
    likelyPick.valid = false;
    occupiedLevels.clear();
    totalWeight = 0.0;
    ownedNodes.Clear();
    results.clear();
}

}  // namespace DistributionLibrary
