/*
 * Checks default Triangle and Sample values, and that Mesh copies made by construction and by
 * assignment are deep. Also checks triangle area and normal, including a degenerate triangle.
 */
#include <gtest/gtest.h>

#include "engine/Mesh.h"
#include "engine/Sample.h"

using namespace DistributionLibrary;

TEST(MeshTest, DefaultsFollowTheStoredMeaning) {
    const Triangle t;
    for (int i = 0; i < 3; ++i) {
        // -1 marks an unset vertex index and no neighbour.
        EXPECT_EQ(t.vertex[i], -1);
        EXPECT_EQ(t.neighbour[i], -1);
    }
    EXPECT_TRUE(t.enabled);
    EXPECT_EQ(t.area, 0.0);
    const Sample s;
    EXPECT_EQ(s.transform, identity());
    EXPECT_EQ(s.scale, 0.0);
    EXPECT_EQ(s.triangle, 0);
}

TEST(MeshTest, CopyIsDeep) {
    Mesh source;
    source.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    source.triangles = {Triangle(0, 1, 2), Triangle(2, 1, 0)};
    source.boxMax = {1, 1, 0};
    Mesh copy(source);
    copy.triangles[0].enabled = false;
    copy.vertices[1].x = 5;
    Mesh assigned;
    assigned = source;
    assigned.triangles[1].enabled = false;
    // Changes to the copy and to the assigned mesh must leave the source untouched.
    EXPECT_TRUE(source.triangles[0].enabled);
    EXPECT_TRUE(source.triangles[1].enabled);
    EXPECT_EQ(source.vertices[1].x, 1.0);
    EXPECT_EQ(copy.boxMax, Point3D(1, 1, 0));
    EXPECT_FALSE(copy.triangles[0].enabled);
}

TEST(MeshTest, AreaAndNormalOfADegenerateTriangleAreZero) {
    const Point3D a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    // Legs of 2 give area 2, and the counter-clockwise order gives the +z normal.
    EXPECT_DOUBLE_EQ(TriangleArea(a, b, c), 2.0);
    EXPECT_EQ(TriangleNormal(a, b, c), Point3D(0, 0, 1));
    EXPECT_EQ(TriangleArea(a, a, c), 0.0);
    EXPECT_EQ(TriangleNormal(a, a, c), Point3D(0, 0, 0));
}
