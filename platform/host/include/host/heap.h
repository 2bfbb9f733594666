// The host's heap operators: every host object is allocated through them, and
// the host application can make allocations fail (see host_app.h).
#pragma once

#include <cstddef>
#include <new>

class MaxHeapOperators {
public:
    // Throws std::bad_alloc when the heap yields nothing.
    static void* operator new(std::size_t size);
    // Null when the heap yields nothing.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t, void* storage) noexcept { return storage; }
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    static void operator delete(void*, void*) noexcept {}
};
