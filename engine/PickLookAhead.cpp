#include "PickLookAhead.h"

#include "DartArea.h"
#include "Intrinsics.h"
#include "Tolerances.h"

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

// The value the area's i-th next uniform draw will return (i < 2), drawing
// nothing: the distribution turns one 32-bit output into one value below 1.
double PeekUniform(DartArea& area, unsigned i) {
    FixedOutput output{area.generator.Peek(i)};
    return area.uniform(output);
}

}  // namespace

void PickLookAhead::Fetch(DartArea& area, bool node) {
    if (area.levels.empty() || !(area.totalWeight >= kLeastChoosableWeight)) return;
    const uint32_t next[2] = {area.generator.Peek(0), area.generator.Peek(1)};
    // A guess made for the same draws and levels stands.
    if (!valid || madeAt != levelChanges || outputs[0] != next[0] || outputs[1] != next[1]) {
        valid = false;
        // The same choice as the pick's first try.
        const long chosen = area.ChooseLevel(PeekUniform(area, 0) * area.totalWeight);
        if (chosen < 0) return;
        const LevelNodes& nodes = area.levels[static_cast<size_t>(chosen)].nodes;
        const size_t k =
            static_cast<size_t>(static_cast<double>(nodes.size()) * PeekUniform(area, 1));
        if (k >= nodes.size()) return;
        valid = true;
        outputs[0] = next[0];
        outputs[1] = next[1];
        madeAt = levelChanges;
        level = static_cast<size_t>(chosen);
        slot = nodes.SlotOfRank(k);
        rank = k;
    }
    const LevelNodes& nodes = area.levels[level].nodes;
    if (!node) {
        nodes.PrefetchSlot(slot);
        return;
    }
    const NodeRef ref = nodes.At(slot);
    if (ref.IsRoot()) {
        area.roots->PrefetchRoot(ref.triangle());
        return;
    }
    // A node of an arena spans two cache lines: its first and last byte name
    // both. Each further prefetch would wait for a free miss buffer.
    const char* at = reinterpret_cast<const char*>(ref.node());
    Prefetch(at);
    Prefetch(at + sizeof(TriangleNode) - 1);
}

}  // namespace DistributionLibrary
