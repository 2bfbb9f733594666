#include "LargeBlocks.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace DistributionLibrary {

namespace {

constexpr size_t kCacheLine = 64;

size_t roundedToLargeBlocks(size_t bytes) {
    if (bytes > std::numeric_limits<size_t>::max() - kLargeBlockBytes) throw std::bad_alloc();
    return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1);
}

}  // namespace

void* AllocateBlock(size_t bytes, bool hugePages) {
    // Small blocks start on a cache line, as a level's slot blocks do.
    if (bytes < kLargeBlockBytes) return ::operator new(bytes, std::align_val_t(kCacheLine));
    const size_t size = roundedToLargeBlocks(bytes);
#if defined(__linux__)
    // Mapped with room to align, the slack on either side given back.
    const size_t mapped = size + kLargeBlockBytes;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(map);
    const size_t lead =
        (kLargeBlockBytes - reinterpret_cast<size_t>(start) % kLargeBlockBytes) % kLargeBlockBytes;
    if (lead > 0) munmap(start, lead);
    munmap(start + lead + size, kLargeBlockBytes - lead);
    // Only a hint: without huge pages the block serves the same.
    if (hugePages) madvise(start + lead, size, MADV_HUGEPAGE);
    return start + lead;
#else
    (void)hugePages;
    return ::operator new(size, std::align_val_t(kLargeBlockBytes));
#endif
}

void FreeBlock(void* block, size_t bytes) {
    if (bytes < kLargeBlockBytes) {
        ::operator delete(block, std::align_val_t(kCacheLine));
        return;
    }
#if defined(__linux__)
    munmap(block, roundedToLargeBlocks(bytes));
#else
    ::operator delete(block, std::align_val_t(kLargeBlockBytes));
#endif
}

}  // namespace DistributionLibrary
