#include <gtest/gtest.h>

#include "engine/TriangleBoxOverlap.h"

using namespace DistributionLibrary;

TEST(TriangleBoxOverlapTest, TableOfTouchingCrossingAndSeparatedCases) {
    struct Case {
        const char* name;
        Float3 tri[3];
        bool overlap;
    };
    const Float3 centre{0, 0, 0}, half{1, 1, 1};
    const Case cases[] = {
        {"crosses the box", {{-2, 0, 0}, {2, 0.5f, 0}, {0, 0, 3}}, true},
        {"wholly inside", {{-0.1f, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}, true},
        {"box inside a large triangle", {{-10, -10, 0.5f}, {10, -10, 0.5f}, {0, 10, 0.5f}}, true},
        {"far away", {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, false},
        {"lies on a face", {{1, -0.5f, -0.5f}, {1, 0.5f, -0.5f}, {1, 0, 0.5f}}, true},
        {"just beyond a face",
         {{1.001f, -0.5f, -0.5f}, {1.001f, 0.5f, -0.5f}, {1.001f, 0, 0.5f}},
         false},
        {"plane touches a corner", {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}, true},
        {"plane just misses a corner", {{3.01f, 0, 0}, {0, 3.01f, 0}, {0, 0, 3.01f}}, false},
        {"edge touches a box edge", {{2, 0, 0}, {0, 2, 0}, {3, 3, 0}}, true},
        {"separated only by an edge axis", {{2.2f, 0, 0}, {0, 2.2f, 0}, {3, 3, 0}}, false},
        {"degenerate point inside",
         {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
         true},
        {"degenerate point outside",
         {{1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TriangleBoxOverlap(centre, half, c.tri), c.overlap) << c.name;
    }
}

TEST(TriangleBoxOverlapTest, BoxAwayFromOriginUsesItsCentre) {
    const Float3 tri[3] = {{10, 10, 10}, {11, 10, 10}, {10, 11, 10}};
    EXPECT_TRUE(TriangleBoxOverlap({10.5f, 10.5f, 10.5f}, {0.5f, 0.5f, 0.5f}, tri));
    EXPECT_FALSE(TriangleBoxOverlap({12.6f, 10.5f, 10.5f}, {0.5f, 0.5f, 0.5f}, tri));
    // Touching from below: the triangle lies on the box's top face.
    EXPECT_TRUE(TriangleBoxOverlap({10.5f, 10.5f, 9.5f}, {0.5f, 0.5f, 0.5f}, tri));
}

TEST(TriangleBoxOverlapTest, EdgePassingABoxEdgeWithinRoundingIsDecidedByTheSecondCorner) {
    // The first edge passes the box's edge at x = 1.3, y = 1.7 closer than
    // single precision can tell. Across that axis the edge's two corners
    // project apart by rounding; the test takes its second corner, which
    // finds the triangle just outside, where its first would find it touching.
    const Float3 tri[3] = {{0x1.392f02p+0f, 0x1.f8671p+0f, -0x1.7df142p+0f},
                           {0x1.606a9cp+0f, 0x1.6dff4ap+0f, 0x1.02e9c4p-2f},
                           {0x1.e2b5dap+0f, 0x1.1c775p+0f, -0x1.8be734p+0f}};
    EXPECT_FALSE(TriangleBoxOverlap({0.3f, 0.7f, -0.2f}, {1, 1, 1}, tri));
}
