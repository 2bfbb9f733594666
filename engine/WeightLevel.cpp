#include "WeightLevel.h"

namespace DistributionLibrary {

size_t LevelNodes::PushBack(TriangleNode* node) {
    if (slots.size() + 1 >= tree.size()) Grow();
    const size_t slot = slots.size();
    slots.push_back(node);
    for (size_t i = slot + 1; i < tree.size(); i += i & (~i + 1)) ++tree[i];
    ++alive;
    return slot;
}

void LevelNodes::Grow() {
    size_t capacity = 1024;
    while (capacity < 2 * (slots.size() + 1)) capacity *= 2;
    std::vector<int32_t> grown(capacity + 1, 0);
    for (size_t i = 1; i <= capacity; ++i) {
        if (i <= slots.size() && slots[i - 1] != nullptr) ++grown[i];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= capacity) grown[parent] += grown[i];
    }
    tree.swap(grown);
}

size_t LevelNodes::SlotOfRank(size_t k) const {
    size_t capacity = tree.size() - 1;
    size_t position = 0;
    int64_t remaining = static_cast<int64_t>(k) + 1;
    for (size_t step = capacity; step > 0; step >>= 1) {
        if (position + step <= capacity && tree[position + step] < remaining) {
            position += step;
            remaining -= tree[position];
        }
    }
    return position;
}

void LevelNodes::Erase(size_t slot) {
    slots[slot] = nullptr;
    for (size_t i = slot + 1; i < tree.size(); i += i & (~i + 1)) --tree[i];
    --alive;
}

void LevelNodes::Clear() {
    slots.clear();
    tree.clear();
    alive = 0;
}

}  // namespace DistributionLibrary
