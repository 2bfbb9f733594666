/*
 * Compares LowestSetBit and MultiplyOverflows with their portable fallbacks over every single bit
 * and over every pair of signed and of unsigned edge values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Intrinsics.h"

using namespace DistributionLibrary;

// The portable fallbacks must answer as the compiler's intrinsics do, since a
// plug-in built without those intrinsics runs on the fallbacks alone.

TEST(IntrinsicsTest, LowestSetBitMatchesTheFallbackForEveryBit) {
    for (unsigned bit = 0; bit < 64; ++bit) {
        const uint64_t alone = uint64_t(1) << bit;
        // Sets the bit and every bit above it, e.g. ...11111000 for bit 3, so the lowest set bit
        // is still bit.
        const uint64_t withHigher = alone | (~uint64_t(0) << bit);
        EXPECT_EQ(LowestSetBit(alone), bit);
        EXPECT_EQ(portable::LowestSetBit(alone), bit);
        EXPECT_EQ(portable::LowestSetBit(withHigher), bit);
    }
}

TEST(IntrinsicsTest, MultiplyOverflowsMatchesTheFallbackAtTheEdges) {
    using Limits = std::numeric_limits<int64_t>;
    const int64_t values[] = {0,
                              1,
                              -1,
                              2,
                              -2,
                              3037000499,
                              3037000500,
                              -3037000500,
                              Limits::max(),
                              Limits::min(),
                              Limits::max() / 2,
                              Limits::min() / 2};
    // Covers all 144 ordered pairs; products are compared only where no overflow is reported, as
    // the result is not checked after an overflow.
    for (int64_t a : values)
        for (int64_t b : values) {
            int64_t fast = 0, slow = 0;
            const bool fastOverflows = MultiplyOverflows(a, b, fast);
            const bool slowOverflows = portable::MultiplyOverflows(a, b, slow);
            EXPECT_EQ(fastOverflows, slowOverflows) << a << " * " << b;
            if (!fastOverflows) {
                EXPECT_EQ(fast, slow) << a << " * " << b;
            }
        }
    // 2^32 times itself reaches 2^64 and overflows, while (2^32 - 1) squared stays just below it.
    const uint64_t unsignedValues[] = {
        0, 1, 2, uint64_t(1) << 32, (uint64_t(1) << 32) - 1, std::numeric_limits<uint64_t>::max()};
    for (uint64_t a : unsignedValues)
        for (uint64_t b : unsignedValues) {
            uint64_t fast = 0, slow = 0;
            const bool fastOverflows = MultiplyOverflows(a, b, fast);
            EXPECT_EQ(fastOverflows, portable::MultiplyOverflows(a, b, slow)) << a << " * " << b;
            if (!fastOverflows) {
                EXPECT_EQ(fast, slow) << a << " * " << b;
            }
        }
    int64_t product = 0;
    // The minimum times -1 would be the maximum plus one.
    EXPECT_TRUE(MultiplyOverflows<int64_t>(Limits::min(), -1, product));
    // 3037000499 squared must fit, and the product must be written out when it does.
    EXPECT_FALSE(MultiplyOverflows<int64_t>(3037000499, 3037000499, product));
    EXPECT_EQ(product, 3037000499LL * 3037000499LL);
}
