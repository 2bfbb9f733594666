/*
 * Checks that a Mesh starts with no vertex array, zero-fills new vertices and rejects a negative
 * count, and that Point3::Length equals a float square root exactly.
 */
#include <gtest/gtest.h>

#include "host_sdk.h"

TEST(HostMeshTest, VerticesCanBeSizedSetAndReadBack) {
    Mesh mesh;
    EXPECT_EQ(mesh.getNumVerts(), 0);
    EXPECT_EQ(mesh.verts(), nullptr);
    ASSERT_TRUE(mesh.setNumVerts(2));
    mesh.setVert(1, 1.0f, 2.0f, 2.0f);
    EXPECT_EQ(mesh.getVert(0), Point3(0, 0, 0));
    EXPECT_EQ(mesh.verts()[1], Point3(1, 2, 2));
    // The rejected size leaves the count at 2.
    EXPECT_FALSE(mesh.setNumVerts(-1));
    EXPECT_EQ(mesh.getNumVerts(), 2);
}

TEST(HostPoint3Test, LengthIsComputedInFloat) {
    const Point3 p(0.1f, 0.2f, 0.3f);
    const float expected = std::sqrt(0.1f * 0.1f + 0.2f * 0.2f + 0.3f * 0.3f);
    EXPECT_EQ(p.Length(), expected);
}
