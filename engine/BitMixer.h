// Mixing the bits of a 64-bit value, for hashes that index tables by their
// low bits.
#pragma once

#include <cstdint>

namespace DistributionLibrary {

// Mixes a 64-bit value so that every bit of it reaches the low bits.
inline uint64_t MixBits(uint64_t h) {
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

}  // namespace DistributionLibrary
