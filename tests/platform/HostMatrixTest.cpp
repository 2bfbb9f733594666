/*
 * Checks the Matrix3 conventions. Points are row vectors multiplied on the left, so a product
 * applies its left operand first. The file also covers quaternion rotation, inversion including
 * the singular case, identity flags, the 3x3 adjugate and Interval intersection.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host_sdk.h"

namespace {

// All four rows are compared, so the translation row counts too, within 1e-5.
void ExpectNear(const Matrix3& a, const Matrix3& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << "row " << r << " col " << c;
}

}  // namespace

TEST(HostMatrixTest, ProductAppliesLeftOperandFirst) {
    const Matrix3 move = TransMatrix(Point3(1, 0, 0));
    const Matrix3 scale = ScaleMatrix(Point3(2, 2, 2));
    // Move then scale: (0,0,0) -> (1,0,0) -> (2,0,0); scale then move: -> (1,0,0).
    EXPECT_EQ(Point3(0, 0, 0) * (move * scale), Point3(2, 0, 0));
    EXPECT_EQ(Point3(0, 0, 0) * (scale * move), Point3(1, 0, 0));
}

TEST(HostMatrixTest, QuaternionTurnsCounterClockwiseAboutItsAxis) {
    Matrix3 m;
    QFromAngAxis(static_cast<float>(M_PI / 2), Point3(0, 0, 1)).MakeMatrix(m);
    const Point3 p = Point3(1, 0, 0) * m;
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
}

TEST(HostMatrixTest, InverseUndoesAnAffineTransformAndSingularGivesIdentity) {
    Matrix3 m(Point3(0, 2, 0), Point3(-3, 0, 0), Point3(0, 0, 0.5f), Point3(4, 5, 6));
    ExpectNear(m * Inverse(m), Matrix3());
    ExpectNear(Inverse(m) * m, Matrix3());
    // A zero y scale makes the matrix singular, and Inverse then gives the identity.
    const Matrix3 flat = ScaleMatrix(Point3(1, 0, 1));
    EXPECT_TRUE(Inverse(flat).IsIdentity());
}

TEST(HostMatrixTest, IdentityFlagsAreClearedByChanges) {
    Matrix3 m;
    EXPECT_EQ(m.flags, Matrix3::MAT_IDENT);
    m.PreTranslate(Point3(1, 2, 3));
    // Any change, even a pure translation, clears MAT_IDENT.
    EXPECT_EQ(m.flags, 0u);
    EXPECT_EQ(m.GetTrans(), Point3(1, 2, 3));
}

TEST(HostMatrixTest, AdjugateTimesTheMatrixIsTheDeterminantTimesTheIdentity) {
    struct Case {
        const char* name;
        double a[3][3];
        double det;
    };
    // Determinants: turned and scaled, 2*(3*0.5) = 3; sheared, 2 + 2 - 2 = 2; singular, second row
    // twice the first, so 0.
    const Case cases[] = {
        {"turned and scaled", {{0, 2, 0}, {-3, 0, 0}, {0, 0, 0.5}}, 3.0},
        {"sheared", {{1, 0.5, 0.25}, {0, 2, 1}, {4, 0, 1}}, 2.0},
        {"singular", {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}, 0.0},
    };
    for (const Case& c : cases) {
        double adj[3][3];
        EXPECT_DOUBLE_EQ(Adjugate3(c.a, adj), c.det) << c.name;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) {
                double v = 0.0;
                // v is row r of a times column k of adj.
                for (int j = 0; j < 3; ++j) v += c.a[r][j] * adj[j][k];
                EXPECT_NEAR(v, r == k ? c.det : 0.0, 1e-12) << c.name << " (" << r << ", " << k << ")";
            }
    }
}

TEST(HostIntervalTest, ForeverEmptyAndIntersection) {
    EXPECT_TRUE(Interval().Empty());
    EXPECT_TRUE(FOREVER.InInterval(0));
    EXPECT_FALSE(NEVER.InInterval(0));
    Interval a(0, 100);
    // [0,100] & [50,200] = [50,100]; intersecting that with the disjoint [300,400] leaves it
    // empty.
    a &= Interval(50, 200);
    EXPECT_EQ(a, Interval(50, 100));
    a &= Interval(300, 400);
    EXPECT_TRUE(a.Empty());
}
