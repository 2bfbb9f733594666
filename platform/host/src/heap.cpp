/*
 * Routes operator new for MaxHeapOperators classes through a failure counter in HostState. While
 * failingAllocations is positive, each allocation returns null and lowers the counter by one. The
 * throwing form turns that null into std::bad_alloc.
 */
#include "host/heap.h"

#include "host_state.h"

void* MaxHeapOperators::operator new(std::size_t size) {
    void* p = operator new(size, std::nothrow);
    if (!p) throw std::bad_alloc();
    return p;
}

void* MaxHeapOperators::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    HostState& state = State();
    // For example, a count of 2 fails the next two allocations and lets the third succeed.
    if (state.failingAllocations > 0) {
        --state.failingAllocations;
        return nullptr;
    }
    return ::operator new(size, std::nothrow);
}

void MaxHeapOperators::operator delete(void* p) noexcept { ::operator delete(p); }

void MaxHeapOperators::operator delete(void* p, const std::nothrow_t&) noexcept {
    ::operator delete(p);
}
