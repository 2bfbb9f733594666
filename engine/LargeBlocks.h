// Storage for the engine's large node and slot stores. A dart reads nodes and
// slots at random over hundreds of MiB; with small pages nearly every such
// read also misses the address translation cache, so blocks of 2 MiB and more
// are aligned to 2 MiB and, where the system offers them, backed by huge
// pages.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace DistributionLibrary {

constexpr size_t kLargeBlockBytes = size_t(1) << 21;

// Throws std::bad_alloc when memory runs out. Without hugePages a large block
// still takes memory page by page as it is first written.
void* AllocateBlock(size_t bytes, bool hugePages = true);
// Frees a block from AllocateBlock of the same size.
void FreeBlock(void* block, size_t bytes);

template <typename T>
struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <typename U>
    BlockAllocator(const BlockAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { FreeBlock(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const BlockAllocator<U>&) const {
        return false;
    }
};

}  // namespace DistributionLibrary
