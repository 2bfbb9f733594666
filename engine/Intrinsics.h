// The compiler intrinsics the engine's inner loops use, wrapped once: each
// has a portable fallback, so that a plug-in built with another toolchain
// compiles and gives the same results (only slower where the fallback is).
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

// Inlines a small function even where the optimiser would call it: the
// searches run such tests for every record they meet.
#if defined(__GNUC__) || defined(__clang__)
#define COBBLANE_FORCE_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define COBBLANE_FORCE_INLINE __forceinline
#else
#define COBBLANE_FORCE_INLINE inline
#endif

namespace DistributionLibrary {

// Asks the memory system for the cache line holding address, without waiting
// for it. A hint only: it never faults and changes no result.
inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    (void)address;
#endif
}

// The fallbacks the wrappers below take without the compiler's intrinsics;
// kept callable everywhere so that tests check them on every toolchain.
namespace portable {

inline unsigned LowestSetBit(uint64_t bits) {
    unsigned index = 0;
    for (; (bits & 1) == 0; bits >>= 1) ++index;
    return index;
}

template <typename T>
bool MultiplyOverflows(T a, T b, T& product) {
    static_assert(std::is_integral<T>::value, "integer products only");
    using Limits = std::numeric_limits<T>;
    if (a != 0 && b != 0) {
        const bool overflows = a > 0 ? (b > 0 ? a > Limits::max() / b : b < Limits::min() / a)
                                     : (b > 0 ? a < Limits::min() / b : b < Limits::max() / a);
        if (overflows) return true;
    }
    product = static_cast<T>(a * b);
    return false;
}

}  // namespace portable

// The index of the lowest set bit; bits must not be 0.
inline unsigned LowestSetBit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(bits));
#elif defined(_MSC_VER) && defined(_M_X64)
    unsigned long index;
    _BitScanForward64(&index, bits);
    return static_cast<unsigned>(index);
#else
    return portable::LowestSetBit(bits);
#endif
}

// a * b into product; true when the product does not fit T, product then
// holding no meaningful value.
template <typename T>
bool MultiplyOverflows(T a, T b, T& product) {
#if defined(__GNUC__) || defined(__clang__)
    static_assert(std::is_integral<T>::value, "integer products only");
    return __builtin_mul_overflow(a, b, &product);
#else
    return portable::MultiplyOverflows(a, b, product);
#endif
}

}  // namespace DistributionLibrary
