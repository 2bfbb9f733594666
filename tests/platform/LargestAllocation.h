// The largest single allocation made while a probe is alive, seen through the
// sanitizers' allocation hooks (the test trees build with one). Without a
// sanitizer there are no hooks and Watching() is false.
#pragma once

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t),
    void (*free_hook)(const volatile void*)) __attribute__((weak));

class LargestAllocation {
public:
    LargestAllocation() {
        Largest() = 0;
        Recording() = true;
    }
    ~LargestAllocation() { Recording() = false; }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // The hooks cannot be removed, so they are installed once and only
    // record while a probe is alive.
    static bool Watching() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                      __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        return installed;
    }
    size_t Bytes() const { return Largest(); }

private:
    static std::atomic<size_t>& Largest() {
        static std::atomic<size_t> largest{0};
        return largest;
    }
    static std::atomic<bool>& Recording() {
        static std::atomic<bool> recording{false};
        return recording;
    }
    static void OnMalloc(const volatile void*, size_t size) {
        if (!Recording()) return;
        size_t seen = Largest();
        while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void OnFree(const volatile void*) {}
};
