/*
 * Checks Point3D arithmetic and the Matrix3x4 helpers against hand-worked values, and that
 * compose(a, b) acts as a followed by b on both points and directions.
 */
#include <gtest/gtest.h>

#include "engine/Matrix3x4.h"
#include "engine/Point3D.h"

using namespace DistributionLibrary;

namespace {

Matrix3x4 makeMatrix(const double (&v)[12]) {
    Matrix3x4 m;
    // Value i goes to row i / 3, column i % 3, so the last three values fill row 3, the
    // translation.
    for (int i = 0; i < 12; ++i) m.m[i / 3][i % 3] = v[i];
    return m;
}

}  // namespace

TEST(Point3DTest, VectorOperationsFollowTheirFormulas) {
    const Point3D a(1, 2, 3), b(-4, 5, 0.5);
    EXPECT_EQ(a + b, Point3D(-3, 7, 3.5));
    EXPECT_EQ(a - b, Point3D(5, -3, 2.5));
    EXPECT_EQ(a * 2.0, Point3D(2, 4, 6));
    EXPECT_DOUBLE_EQ(dot(a, b), -4 + 10 + 1.5);
    // Each component of a x b is worked out as y*z' - z*y', z*x' - x*z', x*y' - y*x'.
    EXPECT_EQ(cross(a, b), Point3D(2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4));
    EXPECT_DOUBLE_EQ(length(Point3D(3, 4, 12)), 13.0);
    EXPECT_DOUBLE_EQ(distance(a, Point3D(1, 2, 8)), 5.0);
}

TEST(Point3DTest, NormalizedOfZeroVectorIsZeroNotNaN) {
    // The zero vector stays zero; (0, 3, 4) has length 5, giving 0.6 and 0.8.
    EXPECT_EQ(normalized(Point3D(0, 0, 0)), Point3D(0, 0, 0));
    const Point3D n = normalized(Point3D(0, 3, 4));
    EXPECT_DOUBLE_EQ(n.y, 0.6);
    EXPECT_DOUBLE_EQ(n.z, 0.8);
}

TEST(Matrix3x4Test, IdentityLeavesPointsAndTranslationIsTheLastRow) {
    const Point3D p(1.5, -2, 7);
    EXPECT_EQ(transformPoint(identity(), p), p);
    const Matrix3x4 m = makeMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6});
    EXPECT_EQ(translation(m), Point3D(4, 5, 6));
    // Directions skip the translation row and points add it: (1.5, -2, 7) + (4, 5, 6) = (5.5, 3,
    // 13).
    EXPECT_EQ(transformDirection(m, p), p);
    EXPECT_EQ(transformPoint(m, p), Point3D(5.5, 3, 13));
}

TEST(Matrix3x4Test, ComposeAppliesFirstThenSecond) {
    const Matrix3x4 a = makeMatrix({0, 1, 0, -2, 0, 0, 0, 0, 3, 1, 2, 3});
    const Matrix3x4 b = makeMatrix({1, 0.5, 0, 0, 1, -1, 2, 0, 1, -7, 0.25, 9});
    const Matrix3x4 ab = compose(a, b);
    const Point3D points[] = {{0, 0, 0}, {1, 0, 0}, {0.5, -3, 2}, {10, 20, -30}};
    for (const Point3D& p : points) {
        const Point3D expected = transformPoint(b, transformPoint(a, p));
        const Point3D got = transformPoint(ab, p);
        // Compared to within 1e-12, since the composed matrix rounds in a different order than the
        // two separate steps.
        EXPECT_NEAR(got.x, expected.x, 1e-12);
        EXPECT_NEAR(got.y, expected.y, 1e-12);
        EXPECT_NEAR(got.z, expected.z, 1e-12);
        const Point3D d = transformDirection(ab, p);
        const Point3D ed = transformDirection(b, transformDirection(a, p));
        EXPECT_NEAR(d.x, ed.x, 1e-12);
        EXPECT_NEAR(d.y, ed.y, 1e-12);
        EXPECT_NEAR(d.z, ed.z, 1e-12);
    }
}
