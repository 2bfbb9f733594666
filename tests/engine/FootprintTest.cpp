/*
 * Checks that BuildModelFootprint reduces a model's vertices to a footprint and that ConvexHull2D
 * gives convex counter-clockwise hulls. The footprint is hull corners in the xy plane at the
 * lowest z, a height, and inner and outer radii. FootprintOf and GridPlane feed the builder float
 * triples as a modelling tool stores them. ExpectValidHull checks any hull for its pivot, its
 * turns and containment of every input point.
 */
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cmath>
#include <vector>

#include "engine/ConvexHull2D.h"
#include "engine/ModelFootprint.h"
#include "host_sdk.h"

using namespace DistributionLibrary;

namespace {

// Reads x, y, z triples; the count rounds down, so a trailing partial triple is ignored.
ModelFootprint FootprintOf(const std::vector<float>& xyz) {
    ModelFootprint f;
    BuildModelFootprint(xyz.data(), static_cast<int>(xyz.size() / 3), f);
    return f;
}

// A plane of nx x ny vertices spanning w x h, centred on the origin, with the
// vertex positions computed in float the way a modelling tool stores them.
std::vector<float> GridPlane(int nx, int ny, float w, float h, float z = 0.0f) {
    // Rows run along x with y outer, starting at the (-w/2, -h/2) corner; nx and ny must be at
    // least 2, since each step divides by one less. With nx = 3 and w = 2, x takes -1, 0 and 1.
    std::vector<float> xyz;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            xyz.push_back(-w / 2 + w * static_cast<float>(i) / static_cast<float>(nx - 1));
            xyz.push_back(-h / 2 + h * static_cast<float>(j) / static_cast<float>(ny - 1));
            xyz.push_back(z);
        }
    return xyz;
}

void ExpectValidHull(const std::vector<Point2D>& hull, const std::vector<Point2D>& input) {
    ASSERT_GE(hull.size(), 3u);
    // Starts at the pivot: smallest y, then smallest x.
    for (const Point2D& p : hull) {
        EXPECT_TRUE(hull[0].y < p.y || (hull[0].y == p.y && hull[0].x <= p.x));
    }
    const size_t n = hull.size();
    // Orientation2D gives 1 for a left turn, 0 for collinear and -1 for a right turn, as the last
    // test asserts; the % n wrap closes the loop over the last corners.
    for (size_t i = 0; i < n; ++i) {
        // Every corner a strict left turn: convex, counter-clockwise, no collinear corner.
        EXPECT_EQ(Orientation2D(hull[i], hull[(i + 1) % n], hull[(i + 2) % n]), 1)
            << "corner " << i;
        // Every input point inside or on the boundary.
        for (const Point2D& p : input) {
            // ASSERT leaves this helper at the first point outside, so one bad hull reports one
            // failure rather than one per point.
            ASSERT_GE(Orientation2D(hull[i], hull[(i + 1) % n], p), 0)
                << "point (" << p.x << ", " << p.y << ") outside edge " << i;
        }
    }
}

}  // namespace

TEST(ModelFootprintTest, SquareOfSideTwoGivesItsCornersInOrder) {
    // The centre vertex is interior and must be dropped; the corners start at the pivot (-1, -1)
    // and run counter-clockwise.
    const ModelFootprint f = FootprintOf({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, 0, 0});
    const std::vector<Point3D> expected = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    EXPECT_EQ(f.points, expected);
    EXPECT_EQ(f.axis, Point3D(0, 0, 1));
    EXPECT_EQ(f.height, 0.0);
    // Exact equality with the float root widened to double expects the radius computed in float
    // precision.
    EXPECT_EQ(f.outerRadius, static_cast<double>(std::sqrt(2.0f)));
    EXPECT_EQ(f.innerRadius, 1.0);
}

TEST(ModelFootprintTest, ModelBelowItsOriginUsesItsOwnHeightAndLowestZ) {
    // The lowest z is -5 and the highest -2, so the height is 3 and every corner sits at z = -5.
    const ModelFootprint f = FootprintOf({-1, -1, -5, 1, -1, -5, 1, 1, -2, -1, 1, -3});
    EXPECT_EQ(f.height, 3.0);
    ASSERT_EQ(f.points.size(), 4u);
    for (const Point3D& p : f.points) EXPECT_EQ(p.z, -5.0);
    EXPECT_EQ(f.outerRadius, static_cast<double>(Point3(-1, -1, -5).Length()));
    // The inner radius is measured in the plane, so it stays the square's half side.
    EXPECT_EQ(f.innerRadius, 1.0);
}

TEST(ModelFootprintTest, SubdividedPlanesGiveExactlyTheirFourCorners) {
    struct Case {
        int nx, ny;
        float w, h;
    };
    for (const Case& c : {Case{6, 8, 2.6f, 1.4f}, Case{10, 10, 0.74f, 0.74f}, Case{3, 3, 2, 2},
                          Case{50, 2, 10, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny);
        const std::vector<float> xyz = GridPlane(c.nx, c.ny, c.w, c.h);
        const ModelFootprint f = FootprintOf(xyz);
        const int last = c.nx * c.ny - 1;
        auto vertex = [&](int i) { return Point3D(xyz[3 * i], xyz[3 * i + 1], 0.0); };
        // Row-major order puts the four corners at indices 0, nx - 1, last and last - nx + 1; the
        // vertices between them lie on the sides and must not become corners.
        const std::vector<Point3D> expected = {vertex(0), vertex(c.nx - 1), vertex(last),
                                               vertex(last - c.nx + 1)};
        EXPECT_EQ(f.points, expected);
        // The tolerance absorbs float rounding of corner coordinates such as 2.6f / 2.
        EXPECT_NEAR(f.innerRadius, std::min(c.w, c.h) / 2, 1e-6);
    }
}

TEST(ModelFootprintTest, InnerRadiusWithOriginOnAnEdgeLineIsZeroNotNaN) {
    // The left edge runs through the origin; other shapes put it on a slanted edge.
    const std::vector<std::vector<float>> shapes = {
        {0, -1, 0, 2, -1, 0, 2, 1, 0, 0, 1, 0},
        {-0.3f, -0.7f, 0, 1.9f, -0.2f, 0, 0.3f, 0.7f, 0},
        {-0.1f, -0.3f, 2, 2.2f, 0.05f, 2.5f, 0.1f, 0.3f, 3},
    };
    for (const auto& shape : shapes) {
        const ModelFootprint f = FootprintOf(shape);
        // NaN is checked on its own because it would fail the comparisons below without saying
        // why.
        EXPECT_FALSE(std::isnan(f.innerRadius));
        EXPECT_GE(f.innerRadius, 0.0);
        EXPECT_LE(f.innerRadius, 1e-7);
        EXPECT_LE(f.innerRadius, f.outerRadius);
    }
}

TEST(ModelFootprintTest, HullThatMissesTheOriginCanMeasureToACorner) {
    // A square far to the side: the nearest feature of the hull is its corner
    // (2, 2) once the perpendicular's foot lies behind an edge's start.
    const ModelFootprint f = FootprintOf({2, 2, 0, 4, 2, 0, 4, 4, 0, 2, 4, 0});
    EXPECT_LE(f.innerRadius, f.outerRadius);
    EXPECT_NEAR(f.innerRadius, 2.0, 1e-12);
}

TEST(ModelFootprintTest, DegenerateMeshesHaveNoCornersAndInnerEqualsOuter) {
    struct Case {
        const char* name;
        std::vector<float> xyz;
        double height;
    };
    // Each case reduces to at most two distinct xy points; the height still comes from the z
    // range, 2 - 0 for two vertices and 1 - 0 for the last case.
    const std::vector<Case> cases = {
        {"empty", {}, 0.0},
        {"one vertex", {1, 2, 3}, 0.0},
        {"two vertices", {1, 0, 0, 0, 1, 2}, 2.0},
        {"three equal", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0.0},
        {"two equal to the pivot", {0, -1, 0, 0, -1, 0, 3, 4, 1}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelFootprint f = FootprintOf(c.xyz);
        EXPECT_TRUE(f.points.empty());
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.innerRadius, f.outerRadius);
        EXPECT_FALSE(std::isinf(f.height));
    }
    // An empty mesh has no z range, yet its outer radius must be exactly 0.
    EXPECT_EQ(FootprintOf({}).outerRadius, 0.0);
}

TEST(ModelFootprintTest, ModelsFlatSeenFromAboveGetAFlatHullFromEndToEnd) {
    struct Case {
        const char* name;
        std::vector<float> xyz;
        std::vector<Point3D> points;
        double inner;
    };
    // Collinear projections give a two-corner hull from the pivot end, lowest y then lowest x, to
    // the far end, with points between dropped and z set to the lowest z.
    const std::vector<Case> cases = {
        // An upright card in the xz plane: every vertex has y = 0.
        {"card through the origin",
         {-1, 0, 0, 1, 0, 0, 1, 0, 2, -1, 0, 2},
         {{-1, 0, 0}, {1, 0, 0}},
         0.0},
        {"slanted line, the pivot's end first",
         {2, 2, 0, 0, 0, 0, 3, 3, 0.5f, 1, 1, 0},
         {{0, 0, 0}, {3, 3, 0}},
         0.0},
        {"line beside the origin", {1, 2, 0, 1, -1, 0, 1, 0, 1}, {{1, -1, 0}, {1, 2, 0}}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelFootprint f = FootprintOf(c.xyz);
        EXPECT_EQ(f.points, c.points);
        // The inner radius is the distance from the origin to the line: 0 when it passes through
        // the origin, 1 for the line x = 1.
        EXPECT_EQ(f.innerRadius, c.inner);
    }
}

TEST(ModelFootprintTest, HostMeshAdapterReadsTheSameVertices) {
    const std::vector<float> xyz = {-1, -2, 0.5f, 3, -1, 0, 2, 2, 1, -1, 1.5f, 0.25f, 0, 0, 0};
    ::Mesh mesh;
    // The host SDK's global Mesh gets the same triples as the float array, so every field must
    // match the float path exactly.
    mesh.setNumVerts(static_cast<int>(xyz.size() / 3));
    for (int i = 0; i < mesh.getNumVerts(); ++i)
        mesh.setVert(i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    ModelFootprint fromHost;
    BuildModelFootprint(mesh, fromHost);
    const ModelFootprint fromFloats = FootprintOf(xyz);
    EXPECT_EQ(fromHost.points, fromFloats.points);
    EXPECT_EQ(fromHost.height, fromFloats.height);
    EXPECT_EQ(fromHost.outerRadius, fromFloats.outerRadius);
    EXPECT_EQ(fromHost.innerRadius, fromFloats.innerRadius);
}

TEST(ConvexHull2DTest, RandomlyRotatedGridsGiveConvexCounterClockwiseHullsHoldingEveryPoint) {
    boost::random::mt19937 rng(20261214u);
    boost::random::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    boost::random::uniform_real_distribution<double> offset(-3.0, 3.0);
    for (int trial = 0; trial < 200; ++trial) {
        // nx cycles through 2 to 10 and ny through 2 to 8, e.g. trial 10 gives a 3 x 3 grid.
        const int nx = 2 + trial % 9, ny = 2 + (trial / 9) % 7;
        const float a = static_cast<float>(angle(rng));
        const float ox = static_cast<float>(offset(rng)), oy = static_cast<float>(offset(rng));
        const std::vector<float> plane = GridPlane(nx, ny, 1.7f, 0.9f);
        std::vector<Point2D> input;
        for (size_t i = 0; i < plane.size(); i += 3) {
            const float x = plane[i], y = plane[i + 1];
            // Rotating and shifting in float leaves edge rows only nearly collinear, yet the hull
            // must still have no collinear corner and hold every point.
            const float rx = std::cos(a) * x - std::sin(a) * y + ox;
            const float ry = std::sin(a) * x + std::cos(a) * y + oy;
            input.push_back({rx, ry});
        }
        std::vector<Point2D> hull;
        ConvexHull2D(input, hull);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        ExpectValidHull(hull, input);
    }
}

TEST(ConvexHull2DTest, NearlyCollinearPointsAreDecidedExactly) {
    // Points on the line y = x/3 rounded to doubles, then a point just off it.
    std::vector<Point2D> input;
    // Dividing by 3 rounds, so these points are only nearly collinear and each turn must be
    // decided exactly.
    for (int i = 0; i <= 30; ++i) input.push_back({i * 0.1, i * 0.1 / 3.0});
    // Its y is below 0, so this point becomes the pivot the hull starts from.
    input.push_back({1.5, -1e-17});
    std::vector<Point2D> hull;
    ConvexHull2D(input, hull);
    ExpectValidHull(hull, input);
    EXPECT_EQ(Orientation2D({0, 0}, {1, 1}, {2, 2}), 0);
    // Offsets of 1e-300 must still decide the side: left for positive y, right for negative.
    EXPECT_EQ(Orientation2D({0, 0}, {1, 0}, {0.5, 1e-300}), 1);
    EXPECT_EQ(Orientation2D({0, 0}, {1, 0}, {0.5, -1e-300}), -1);
}
