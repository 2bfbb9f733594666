/*
 * Tests for neighbour checks and copy placement. NeighbourGrid records are inserted with Add, and
 * CheckNeighbours then judges a candidate transform against them in two ways: sphere tests alone,
 * which cap the largest scale the candidate may take, or sphere tests plus prism tests, which can
 * pardon a sphere overlap. PrismSeparation is tested on its own. TryPlaceModel is then checked for
 * the frame it gives a copy on a node, the range it draws a scale from, and what happens when the
 * model draw yields nothing usable. Placed, Grid and Add build the transforms, grids and records
 * that all of these tests share.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixtures.h"
#include "engine/Collision.h"
#include "engine/Placement.h"

using namespace EngineFixtures;

namespace {

// Rows 0 to 2 are the copy's X, Y and Z axes, turned about z by `turn` and multiplied by `scale`;
// row 3 is its position. For example, a turn of pi/2 makes X (0, 1, 0) and Y (-1, 0, 0).
Matrix3x4 Placed(const Point3D& at, double turn = 0.0, double scale = 1.0) {
    Matrix3x4 m = identity();
    m.setRow(0, Point3D(std::cos(turn), std::sin(turn), 0) * scale);
    m.setRow(1, Point3D(-std::sin(turn), std::cos(turn), 0) * scale);
    m.setRow(2, Point3D(0, 0, 1) * scale);
    m.setRow(3, at);
    return m;
}

// A grid of 10 x 10 x 10 cells of the given size around the origin.
NeighbourGrid Grid(double cellSize) {
    // The grid spans -5·cellSize to +5·cellSize on each axis. At cell size 10, a candidate at x =
    // 60 falls outside it, which is the "outside the grid" case below.
    NeighbourGrid grid;
    grid.Reset({-5 * cellSize, -5 * cellSize, -5 * cellSize}, cellSize, 10, 10, 10);
    return grid;
}

void Add(NeighbourGrid& grid, const ModelFootprint& f, int32_t model, const Matrix3x4& m,
         double spacing, double scale = 1.0) {
    // The record holds the neighbour's outer reach and cover radius already scaled. Its spacing is
    // added to the cover radius, so the sphere tests need no further lookup of the neighbour's
    // footprint.
    CellRecord r;
    r.scale = scale;
    r.distance = spacing;
    r.position = translation(m);
    r.model = model;
    r.outerReach = f.outerRadius * scale;
    r.coverRadius = f.innerRadius * scale + spacing;
    CellKey key;
    // ASSERT inside a void helper returns only from the helper. A position outside the grid
    // therefore fails the test and is never appended.
    ASSERT_TRUE(grid.CellOfPoint(r.position, key));
    grid.Append(key, r, m);
}

// Normalizing removes the copy's scale, so that only the directions of its axes are compared.
Point3D Row(const Sample& s, int r) { return normalized(s.transform.row(r)); }

}  // namespace

TEST(CheckNeighboursTest, SphereTestCapsTheScaleByEveryNeighbourInReach) {
    const ModelFootprint unit = Square(std::sqrt(0.5));  // outer radius 1
    const std::vector<ModelFootprint> table = {unit, Square(0.0)};
    struct Neighbour {
        Point3D at;
        double spacing;
    };
    struct Case {
        const char* name;
        std::vector<Neighbour> neighbours;
        int model;
        Point3D at;
        double sMax;
        bool collision;
        double allowed;
    };
    // Every cap follows the formula below, using the larger of the two spacings. With spacing 3 it
    // gives (10 - 1) - 3 = 6, and with the neighbour at y = -7 it gives (7 - 1) - 1 = 5. At 2.9
    // away the cap is 0.9, which is below the smallest scale of 1 and so is a hit; at 3 away it is
    // exactly 1. At x = 25 the neighbour sits two cells from the candidate's cell, so it is not
    // among the 27 cells searched.
    const std::vector<Case> cases = {
        {"empty grid", {}, 0, {0, 0, 0}, 20, false, 20},
        // (d - R) - B over C: (10 - 1) - 1 = 8.
        {"one neighbour caps", {{{10, 0, 0}, 1}}, 0, {0, 0, 0}, 20, false, 8},
        {"the largest scale stays when lower", {{{10, 0, 0}, 1}}, 0, {0, 0, 0}, 5, false, 5},
        {"the larger spacing of the pair counts", {{{10, 0, 0}, 3}}, 0, {0, 0, 0}, 20, false, 6},
        {"the nearest of two caps", {{{10, 0, 0}, 1}, {{0, -7, 0}, 1}}, 0, {0, 0, 0}, 20, false, 5},
        {"sphere hit", {{{2.9, 0, 0}, 1}}, 0, {0, 0, 0}, 20, true, 0},
        {"touching counts as fitting", {{{3, 0, 0}, 1}}, 0, {0, 0, 0}, 20, false, 1},
        {"a model without extent grows to the largest scale",
         {{{2.5, 0, 0}, 1}},
         1,
         {0, 0, 0},
         20,
         false,
         20},
        {"beyond the 27 cells nothing is seen", {{{25, 0, 0}, 1}}, 0, {0, 0, 0}, 100, false, 100},
        {"outside the grid is a collision", {}, 0, {60, 0, 0}, 20, true, 0},
    };
    for (const Case& c : cases) {
        NeighbourGrid grid = Grid(10.0);
        for (const Neighbour& n : c.neighbours) Add(grid, unit, 0, Placed(n.at), n.spacing);
        Matrix3x4 M = Placed(c.at);
        // -1 cannot be a result, so a value the call never wrote would show up. It is only
        // compared when no collision is expected.
        double allowed = -1;
        const bool collision =
            CheckNeighbours(grid, table, table[c.model], M, 1.0, c.sMax, 1.0, false, allowed);
        EXPECT_EQ(collision, c.collision) << c.name;
        if (!c.collision) {
            EXPECT_DOUBLE_EQ(allowed, c.allowed) << c.name;
        }
    }
}

// Each case is first checked with the sphere test alone, which must report a collision. The same
// call is then repeated with the hull test on, so any difference comes from the prisms alone.
TEST(CheckNeighboursTest, FootprintPrismsForgiveSphereHitsOnlyWhenAPlaneSeparatesThem) {
    // Bars 4 long, 0.4 wide, 0.5 high; outer radius about 2.07.
    const ModelFootprint bar = Bar(2.0, 0.2, 0.5);
    ModelFootprint pointModel;  // no hull points
    pointModel.outerRadius = 2.0;
    // An upright card 4 long and 0.5 high: a flat hull, a prism of no thickness.
    const std::vector<float> cardVertices = {-2, 0, 0, 2, 0, 0, 2, 0, 0.5f, -2, 0, 0.5f};
    ModelFootprint card;
    ASSERT_TRUE(BuildModelFootprint(cardVertices.data(), 4, card));
    const std::vector<ModelFootprint> table = {bar, pointModel, card};
    struct Case {
        const char* name;
        int candidateModel;
        Matrix3x4 candidate;
        bool collisionWithHull;
        double allowed;
    };
    // The worked cap for "side by side": the candidate's near side at 1 - 0.2·s must stay at least
    // 0.2 + 0.1, so s ≤ 3.5. A case with allowed 0 skips the exact check and only needs allowed ≥
    // 1 when it fits.
    const std::vector<Case> cases = {
        // Side by side: the record's side plane y = 0.2 leaves 0.6 > 0.1; the
        // candidate may grow about y = 1 until its side is 0.1 from it.
        {"side by side", 0, Placed({0, 1, 0}), false, 3.5},
        {"stacked", 0, Placed({0, 0, 1}), false, 10},
        {"turned across", 0, Placed({0, 0.5, 0}, kPi / 2), true, 0},
        {"turned beyond the end", 0, Placed({3, 0, 0}, kPi / 2), false, 0},
        {"no hull points", 1, Placed({0, 1, 0}), true, 0},
        // Neither copy's planes come nearer as the card grows about its line.
        {"card side by side", 2, Placed({0, 1, 0}), false, 10},
        {"card turned across", 2, Placed({0, 0.5, 0}, kPi / 2), true, 0},
    };
    for (const Case& c : cases) {
        NeighbourGrid grid = Grid(10.0);
        Add(grid, bar, 0, Placed({0, 0, 0}), 0.1);
        double allowed = -1;
        EXPECT_TRUE(CheckNeighbours(grid, table, table[c.candidateModel], c.candidate, 1.0, 10.0,
                                    0.1, false, allowed))
            << c.name << ": spheres must collide";
        const bool collision = CheckNeighbours(grid, table, table[c.candidateModel], c.candidate,
                                               1.0, 10.0, 0.1, true, allowed);
        EXPECT_EQ(collision, c.collisionWithHull) << c.name;
        if (!collision && c.allowed > 0) {
            EXPECT_NEAR(allowed, c.allowed, 1e-9) << c.name;
        }
        if (!collision) {
            EXPECT_GE(allowed, 1.0) << c.name;
        }
    }
}

TEST(CheckNeighboursTest, NeighbourWithoutHullPointsCollidesUnderTheHullTest) {
    ModelFootprint pointModel;
    pointModel.outerRadius = 1.0;
    const std::vector<ModelFootprint> table = {Square(0.5), pointModel};
    NeighbourGrid grid = Grid(10.0);
    // The candidate's model has hull points but the recorded neighbour has none, so no prism can
    // be built for the neighbour and the sphere overlap stands.
    Add(grid, pointModel, 1, Placed({0, 0, 0}), 0.1);
    double allowed;
    EXPECT_TRUE(
        CheckNeighbours(grid, table, table[0], Placed({1, 0, 0}), 1.0, 2.0, 0.1, true, allowed));
}

TEST(PrismSeparationTest, RatioIsTheLargestScaleThatKeepsTheGap) {
    Prism owner, other;
    // A Square(1, 1) prism is a box, with 6 face planes and 8 corners. Both prisms are placed 5
    // apart along x.
    ASSERT_TRUE(MakePrism(Square(1.0, 1.0), Placed({0, 0, 0}), owner));
    ASSERT_TRUE(MakePrism(Square(1.0, 1.0), Placed({5, 0, 0}), other));
    ASSERT_EQ(owner.planes.size(), 6u);
    ASSERT_EQ(owner.corners.size(), 8u);
    // The side plane x = 1: the other's near side at 5 - s must stay beyond 1 + g.
    double ratio;
    for (double gap : {0.0, 0.5, 2.5}) {
        ASSERT_TRUE(PrismSeparationScaledOther(owner, other, gap, ratio));
        EXPECT_DOUBLE_EQ(ratio, 4.0 - gap);
        // Owner scaled about x = 0: its side at s must stay below 4 - g.
        ASSERT_TRUE(PrismSeparationScaledOwner(owner, other, gap, ratio));
        EXPECT_DOUBLE_EQ(ratio, 4.0 - gap);
    }
    // With gap 3 the call reports false.
    EXPECT_FALSE(PrismSeparationScaledOther(owner, other, 3.0, ratio));
    ModelFootprint empty;
    // A footprint with no hull points yields no prism.
    EXPECT_FALSE(MakePrism(empty, Placed({0, 0, 0}), owner));
}

namespace {

// The node's unit normal is kept next to the samples, so that every copy can be checked against
// the surface.
struct OrientationRun {
    std::vector<Sample> samples;
    Point3D normal;
};

// Places one copy on a single node with each seed; the node is tilted by
// `tilt` radians about the x axis.
OrientationRun PlaceOnNode(double tilt, bool random, const Point3D& alignment, double left,
                           double right, int seeds = 24) {
    DistributionParameters p = Parameters(0.0, Choice({Square(0.1)}, {0}, {1.0}));
    p.randomOrientation = random;
    p.alignment = alignment;
    p.variance[0] = left;
    p.variance[1] = right;
    const std::vector<char> usable = {1};
    TriangleNode node;
    node.p0 = {0, 0, 0};
    node.p1 = {1, 0, 0};
    // p2 lies on the unit circle in the y-z plane, so the node is tilted by `tilt` about the x
    // axis while p0 and p1 stay on that axis.
    node.p2 = {0, std::cos(tilt), std::sin(tilt)};
    OrientationRun run;
    run.normal = normalized(cross(node.p1 - node.p0, node.p2 - node.p0));
    for (int seed = 0; seed < seeds; ++seed) {
        // Each seed gets a fresh area and generator, so every sample is a first draw and no
        // earlier copy blocks it. The smallest and largest scale are both 1, which keeps the
        // transform rows at unit length.
        DartArea area;
        area.grid.Reset({-1, -1, -1}, 1.0, 3, 3, 3);
        area.generator.seed(static_cast<uint32_t>(seed));
        area.leftNormal = boost::random::normal_distribution<double>(0.0, left);
        area.rightNormal = boost::random::normal_distribution<double>(0.0, right);
        Sample s;
        EXPECT_TRUE(TryPlaceModel(p, usable, area, node, {0.2, 0.2, 0.0}, 1.0, 1.0, 0.0, s));
        run.samples.push_back(s);
    }
    return run;
}

}  // namespace

TEST(OrientationTest, CopiesStandOnTheSurfaceAndTurnAsTheModeSays) {
    const double tilt = 0.6;
    const Point3D up(0, 0, 1);
    struct Case {
        const char* name;
        double tilt;
        bool random;
        Point3D alignment;
        double left, right;
        // Expected signed turn of Y from the reference direction: +1 only
        // positive, -1 only negative, 0 none, 2 any.
        int turn;
        Point3D reference;
    };
    const std::vector<Case> cases = {
        {"random", tilt, true, up, 1, 1, 2, up},
        {"directed without spread follows the alignment", tilt, false, up, 0, 0, 0, up},
        // A small spread keeps the turns below a half-turn, so that their side
        // shows.
        {"variance (x, 0) turns to the positive side", tilt, false, up, 0.25, 0, +1, up},
        {"variance (0, x) turns to the negative side", tilt, false, up, 0, 0.25, -1, up},
        {"alignment along the normal turns at random", 0.0, false, up, 0, 0, 2, {0, 1, 0}},
        {"alignment too short turns at random", tilt, false, {0, 0, 1e-7}, 0, 0, 2, up},
    };
    for (const Case& c : cases) {
        const OrientationRun run = PlaceOnNode(c.tilt, c.random, c.alignment, c.left, c.right);
        // b2 is the reference direction projected into the surface, and b1 is perpendicular to it
        // in the surface. With no tilt the normal is (0, 0, 1), the same as `up`, and up × normal
        // would be zero. That case therefore uses (0, 1, 0) as its reference.
        const Point3D b1 = normalized(cross(c.reference, run.normal));
        const Point3D b2 = normalized(cross(run.normal, b1));
        int positive = 0, negative = 0;
        for (const Sample& s : run.samples) {
            const Point3D X = Row(s, 0), Y = Row(s, 1), Z = Row(s, 2);
            EXPECT_NEAR(length(s.transform.row(0)), 1.0, 1e-12) << c.name;
            EXPECT_NEAR(dot(Z, run.normal), 1.0, 1e-12) << c.name;
            EXPECT_NEAR(dot(X, Y), 0.0, 1e-12) << c.name;
            EXPECT_NEAR(dot(Y, run.normal), 0.0, 1e-12) << c.name;
            EXPECT_EQ(translation(s.transform), Point3D(0.2, 0.2, 0.0)) << c.name;
            // Turning by theta from b2 moves Y towards -b1.
            const double side = -dot(Y, b1);
            // Sides within 1e-9 of zero count as neither positive nor negative.
            if (side > 1e-9) ++positive;
            if (side < -1e-9) ++negative;
            if (c.turn == 0) {
                EXPECT_NEAR(dot(Y, b2), 1.0, 1e-12) << c.name;
            }
        }
        const int n = static_cast<int>(run.samples.size());
        switch (c.turn) {
            case 0:
                EXPECT_EQ(positive + negative, 0) << c.name;
                break;
            case 1:
                EXPECT_EQ(positive, n) << c.name;
                break;
            case -1:
                EXPECT_EQ(negative, n) << c.name;
                break;
            default:
                EXPECT_GT(positive, 0) << c.name;
                EXPECT_GT(negative, 0) << c.name;
        }
    }
}

TEST(OrientationTest, ScaleIsDrawnBetweenTheSmallestAndTheAllowedScale) {
    DistributionParameters p = Parameters(0.0, Choice({Square(std::sqrt(0.5))}, {0}, {1.0}));
    const std::vector<char> usable = {1};
    TriangleNode node;
    node.p1 = {1, 0, 0};
    node.p2 = {0, 1, 0};
    double lowest = 1e9, highest = 0;
    for (int seed = 0; seed < 200; ++seed) {
        DartArea area;
        // Square(sqrt(0.5)) has outer radius 1, so with spacing 1 the cap is (10 - 1) - 1 = 8. The
        // arguments 2.0 and 50.0 therefore leave the scale to be drawn from [2, 8).
        area.grid = Grid(10.0);
        // A neighbour 10 away with spacing 1 caps the scale at 8.
        Add(area.grid, p.models.footprints[0], 0, Placed({10, 0, 0}), 1.0);
        area.generator.seed(static_cast<uint32_t>(seed));
        Sample s;
        ASSERT_TRUE(TryPlaceModel(p, usable, area, node, {0, 0, 0}, 2.0, 50.0, 1.0, s));
        EXPECT_GE(s.scale, 2.0);
        EXPECT_LT(s.scale, 8.0);
        EXPECT_NEAR(length(s.transform.row(2)), s.scale, 1e-12);
        EXPECT_EQ(s.distance, 1.0);
        lowest = std::min(lowest, s.scale);
        highest = std::max(highest, s.scale);
    }
    // Over 200 seeds, draws come near both ends of the range, which shows the draw covers it
    // rather than sticking to one end.
    EXPECT_LT(lowest, 2.2);
    EXPECT_GT(highest, 7.8);
}

TEST(OrientationTest, ModelDrawThatNamesNoUsableModelFails) {
    ModelChoice choice = Choice({Square(0.1), Square(0.2)}, {0, 1}, {1.0, 1.0});
    SetChoice empty;
    choice.sets.push_back(empty);
    const std::vector<double> onlySecond = {0.0, 1.0};
    // The weights {0, 1} always pick set 1, which is the empty set appended above, so the draw
    // names no model even though both models are usable.
    choice.setDistribution =
        boost::random::discrete_distribution<int>(onlySecond.begin(), onlySecond.end());
    DistributionParameters p = Parameters(0.0, choice);
    TriangleNode node;
    node.p1 = {1, 0, 0};
    node.p2 = {0, 1, 0};
    DartArea area;
    area.grid.Reset({-1, -1, -1}, 1.0, 3, 3, 3);
    Sample s;
    EXPECT_FALSE(TryPlaceModel(p, {1, 1}, area, node, {0, 0, 0}, 1, 1, 0, s));
    // A table entry that may not be placed.
    p.models = Choice({Square(0.1)}, {0}, {1.0});
    EXPECT_FALSE(TryPlaceModel(p, {0}, area, node, {0, 0, 0}, 1, 1, 0, s));
    // The same single-model choice succeeds once its entry is marked usable.
    EXPECT_TRUE(TryPlaceModel(p, {1}, area, node, {0, 0, 0}, 1, 1, 0, s));
}
