#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <new>

#include "EngineFixtures.h"
#include "EngineRuns.h"
#include "ModelShapes.h"
#include "TestDoubles.h"
#include "engine/Collision.h"
#include "engine/DartAlgorithm.h"
#include "engine/ModelFootprint.h"
#include "engine/StoredForms.h"

using namespace EngineFixtures;
using fixtures::FunctionTexture;
using fixtures::RecordingProgress;

namespace {

// One group's run with what it reported.
struct GroupRun {
    std::vector<Sample> results;
    RecordingProgress progress;
};

void RunGroup(DartAlgorithm& algorithm, const DistributionLibrary::Mesh* mesh,
              const DistributionParameters& p, GroupRun& run,
              const std::vector<Sample>& obstacles = {}, double obstacleRadius = 0.0) {
    run.results = fixtures::runGroup(algorithm, mesh, p, &run.progress, obstacles, obstacleRadius);
}

GroupRun RunGroup(const DistributionLibrary::Mesh* mesh, const DistributionParameters& p,
                  const std::vector<Sample>& obstacles = {}, double obstacleRadius = 0.0) {
    DartAlgorithm algorithm;
    GroupRun run;
    RunGroup(algorithm, mesh, p, run, obstacles, obstacleRadius);
    return run;
}

uint64_t Digest(const std::vector<Sample>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : EncodeSamples(samples)) h = (h ^ b) * 1099511628211ull;
    return h;
}

Sample Obstacle(const Point3D& at, double scale, int32_t model) {
    Sample s;
    s.scale = scale;
    s.model = model;
    for (int r = 0; r < 3; ++r) s.transform.setRow(r, s.transform.row(r) * scale);
    s.transform.setRow(3, at);
    return s;
}

// Every pair keeps its spacing: the spheres of outer radius times scale stay
// apart by the larger of the two spacings, or (with the hull test) a plane of
// one footprint prism keeps the other's corners beyond that spacing.
void ExpectSpacing(const std::vector<Sample>& results, const std::vector<Sample>& obstacles,
                   const DistributionParameters& p, const std::string& name) {
    const std::vector<ModelFootprint>& table = p.models.footprints;
    const auto apart = [&](const Sample& a, double spacingA, const Sample& b, double spacingB) {
        const double gap = std::max(spacingA, spacingB);
        const double d = distance(translation(a.transform), translation(b.transform));
        if (d >= table[a.model].outerRadius * a.scale + table[b.model].outerRadius * b.scale + gap -
                     1e-9)
            return true;
        if (!p.convexHull) return false;
        Prism pa, pb;
        double ratio;
        if (!MakePrism(table[a.model], a.transform, pa) ||
            !MakePrism(table[b.model], b.transform, pb))
            return false;
        const double slack = gap - 1e-9;
        return PrismSeparationScaledOther(pa, pb, slack, ratio) ||
               PrismSeparationScaledOther(pb, pa, slack, ratio);
    };
    int failures = 0;
    for (size_t i = 0; i < results.size() && failures < 5; ++i) {
        for (size_t j = i + 1; j < results.size(); ++j)
            if (!apart(results[i], results[i].distance, results[j], results[j].distance)) {
                ADD_FAILURE() << name << ": samples " << i << " and " << j << " too close";
                ++failures;
            }
        for (size_t k = 0; k < obstacles.size(); ++k)
            if (!apart(results[i], results[i].distance, obstacles[k], p.minDistance)) {
                ADD_FAILURE() << name << ": sample " << i << " too close to obstacle " << k;
                ++failures;
            }
    }
}

// The fixtures the golden digests pin.
struct Fixture {
    std::string name;
    DistributionLibrary::Mesh mesh;
    DistributionParameters parameters;
    std::vector<Sample> obstacles;
    double obstacleRadius = 0.0;
};

FunctionTexture gRampU([](int32_t, float u, float) { return u; });
FunctionTexture gRampV([](int32_t, float, float v) { return v; });
FunctionTexture gStripes([](int32_t t, float u, float v) {
    return (t % 5 == 0) ? 0.2f : 0.9f - 0.3f * (u + v);
});

std::vector<Fixture> Fixtures() {
    std::vector<Fixture> fixtures;
    {
        Fixture f;
        f.name = "plane, fixed scale and spacing";
        f.mesh = PlaneGrid(30, 10.0);
        f.parameters = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 7);
        fixtures.push_back(f);
    }
    {
        Fixture f;
        f.name = "tent, ranges, textures, directed, obstacles";
        f.mesh = Tent(24, 8.0, 2.0);
        ModelChoice choice = Choice({Square(0.1), Square(0.25), Square(0.4)}, {0, 1}, {2.0, 1.0});
        DistributionParameters p = Parameters(0.1, choice, 11);
        p.maxDistance = 0.5;
        p.minScale = 0.6;
        p.maxScale = 1.4;
        p.randomOrientation = false;
        p.alignment = {0, 1, 0};
        p.variance[0] = 0.2;
        p.variance[1] = 0.4;
        p.mask = &gStripes;
        p.scaleTexture = &gRampU;
        p.distanceTexture = &gRampV;
        p.limit = 300;
        f.parameters = p;
        f.obstacles = {Obstacle({1, 1, 0.5}, 1.0, 2), Obstacle({4, 4, 2.0}, 2.0, 2),
                       Obstacle({6.5, 2, 0.7}, 1.5, 2)};
        f.obstacleRadius = 2.0 * Square(0.4).outerRadius;
        fixtures.push_back(f);
    }
    {
        Fixture f;
        f.name = "plane, hull test, models in two sets";
        f.mesh = PlaneGrid(16, 6.0);
        ModelChoice choice =
            Choice({Bar(0.5, 0.08, 0.2), Square(0.15, 0.3), Bar(0.3, 0.05, 0.1)}, {0, 1}, {1, 1});
        SetChoice second;
        second.models = {2};
        const std::vector<double> one = {1.0}, sets = {3.0, 1.0};
        second.distribution = boost::random::discrete_distribution<int>(one.begin(), one.end());
        choice.sets.push_back(second);
        choice.setDistribution =
            boost::random::discrete_distribution<int>(sets.begin(), sets.end());
        DistributionParameters p = Parameters(0.05, choice, 3);
        p.minScale = 0.8;
        p.maxScale = 1.3;
        p.convexHull = true;
        p.tryLimit = 500;
        f.parameters = p;
        fixtures.push_back(f);
    }
    // Two slopes far apart: the neighbour grid has millions of cells, so it
    // hashes them, and a large obstacle makes the cells wide against the
    // copies' clear discs. Once on one thread and once in parallel areas.
    for (const bool parallel : {false, true}) {
        Fixture f;
        f.name = parallel ? "far slopes, hashed grid, parallel areas"
                          : "far slopes, hashed grid, one thread";
        DistributionLibrary::Mesh near = Tent(8, 3.0, 1.0), far = Tent(8, 3.0, 1.0);
        const int32_t offset = static_cast<int32_t>(near.vertices.size());
        for (const Vertex& v : far.vertices)
            near.vertices.emplace_back(v.x + 30, v.y + 30, v.z + 20);
        for (Triangle t : far.triangles) {
            for (int32_t& index : t.vertex) index += offset;
            near.triangles.push_back(t);
        }
        FinishMesh(near);
        f.mesh = near;
        DistributionParameters p = Parameters(
            0.02, Choice({Square(0.02, 0.05), Bar(0.03, 0.01, 0.02)}, {0, 1}, {1, 1}), 5);
        p.maxDistance = 0.05;
        p.minScale = 0.8;
        p.maxScale = 1.2;
        p.convexHull = true;
        p.mask = &gStripes;
        p.multithread = parallel;
        p.tryLimit = 300;
        f.parameters = p;
        f.obstacles = {Obstacle({1.5, 1.5, 1.0}, 1.0, 0), Obstacle({31.0, 31.0, 20.7}, 1.0, 1)};
        f.obstacleRadius = 0.15;
        fixtures.push_back(f);
    }
    return fixtures;
}

}  // namespace

TEST(DartAlgorithmTest, EveryPairAndEveryObstacleKeepsItsSpacing) {
    std::vector<Fixture> setups = Fixtures();
    {
        Fixture f;
        f.name = "ranged scale and spacing, several radii";
        f.mesh = PlaneGrid(20, 6.0);
        DistributionParameters p = Parameters(
            0.1, Choice({Square(0.05), Square(0.2), Square(0.35)}, {0, 1, 2}, {1, 1, 1}), 5);
        p.maxDistance = 0.4;
        p.minScale = 0.5;
        p.maxScale = 1.5;
        f.parameters = p;
        setups.push_back(f);
    }
    {
        Fixture f;
        f.name = "obstacles from an earlier group";
        f.mesh = PlaneGrid(20, 6.0);
        f.parameters = Parameters(0.15, Choice({Square(0.1), Square(0.3)}, {0}, {1}), 9);
        const GroupRun first =
            RunGroup(&f.mesh, Parameters(0.4, Choice({Square(0.1), Square(0.3)}, {1}, {1}), 2));
        ASSERT_GT(first.results.size(), 10u);
        f.obstacles = first.results;
        f.obstacleRadius = Square(0.3).outerRadius;
        setups.push_back(f);
    }
    for (const Fixture& f : setups) {
        const GroupRun run = RunGroup(&f.mesh, f.parameters, f.obstacles, f.obstacleRadius);
        EXPECT_GT(run.results.size(), 20u) << f.name;
        ExpectSpacing(run.results, f.obstacles, f.parameters, f.name);
        for (const Sample& s : run.results) {
            ASSERT_GE(s.triangle, 0) << f.name;
            ASSERT_LT(static_cast<size_t>(s.triangle), f.mesh.triangles.size()) << f.name;
            EXPECT_GE(s.scale, f.parameters.minScale - 1e-12) << f.name;
            if (f.parameters.scaleTexture == nullptr) {
                EXPECT_LE(s.scale, f.parameters.maxScale) << f.name;
            }
            EXPECT_GE(s.distance, f.parameters.minDistance - 1e-12) << f.name;
            EXPECT_LE(s.distance, f.parameters.maxDistance + 1e-12) << f.name;
        }
    }
}

// These digests hold for g++ 12 with -ffp-contract=off and Boost 1.74 (Debian
// 12): the random streams and the floating-point steps are both part of the
// result. The far-slope digests were taken with the plainer grid and level
// code that came before the speed work: they pin that it kept every result.
TEST(DartAlgorithmTest, SameSeedAndInputGiveTheGoldenSamples) {
    const uint64_t golden[] = {2077030845585607630ull, 6454240204319511269ull,
                               17879099430331277839ull, 10146439173422521025ull,
                               7641024727811455243ull};
    const std::vector<Fixture> fixtures = Fixtures();
    ASSERT_EQ(fixtures.size(), std::size(golden));
    DartAlgorithm reused;
    for (size_t i = 0; i < fixtures.size(); ++i) {
        const Fixture& f = fixtures[i];
        const GroupRun fresh = RunGroup(&f.mesh, f.parameters, f.obstacles, f.obstacleRadius);
        GroupRun again;
        RunGroup(reused, &f.mesh, f.parameters, again, f.obstacles, f.obstacleRadius);
        EXPECT_EQ(Digest(again.results), Digest(fresh.results)) << f.name;
        EXPECT_EQ(Digest(fresh.results), golden[i])
            << f.name << " (" << fresh.results.size() << " samples)";
    }
}

TEST(DartAlgorithmTest, MaskRefusedDartsKeepTheirSpaceSoHalfAMaskHalvesTheCount) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(40, 12.0);
    DistributionParameters p = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 21);
    const size_t full = RunGroup(&mesh, p).results.size();
    FunctionTexture half([](int32_t, float, float) { return 0.5f; });
    p.mask = &half;
    const GroupRun masked = RunGroup(&mesh, p);
    ASSERT_GT(full, 400u);
    const double ratio = masked.results.size() / static_cast<double>(full);
    EXPECT_GT(ratio, 0.4);
    EXPECT_LT(ratio, 0.6);
    // The refused darts' spacing still holds among the accepted ones.
    ExpectSpacing(masked.results, {}, p, "half mask");
    FunctionTexture none([](int32_t, float, float) { return 0.0f; });
    p.mask = &none;
    EXPECT_TRUE(RunGroup(&mesh, p).results.empty());
}

TEST(DartAlgorithmTest, LimitCapsTheGroupAndProgressCountsInTens) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(20, 10.0);
    DistributionParameters p = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 4);
    const GroupRun open = RunGroup(&mesh, p);
    const int32_t n = static_cast<int32_t>(open.results.size());
    ASSERT_GT(n, 100);
    ASSERT_EQ(open.progress.starts.size(), 1u);
    EXPECT_GT(open.progress.starts[0], n / 2);
    EXPECT_EQ(open.progress.finishes, std::vector<int32_t>{n});
    std::vector<int32_t> tens;
    for (int32_t k = 10; k <= n; k += 10) tens.push_back(k);
    EXPECT_EQ(open.progress.reports, tens);

    struct Case {
        int32_t limit;
        size_t placed;
        int32_t start;
    };
    for (const Case& c : {Case{25, 25, 25}, Case{1, 1, 1}, Case{0, 0, 0}, Case{-3, 0, -3}}) {
        p.limit = c.limit;
        const GroupRun run = RunGroup(&mesh, p);
        EXPECT_EQ(run.results.size(), c.placed) << c.limit;
        EXPECT_EQ(run.progress.starts, std::vector<int32_t>{c.start}) << c.limit;
        EXPECT_EQ(run.progress.finishes, std::vector<int32_t>{static_cast<int32_t>(c.placed)})
            << c.limit;
        // A limit stops the group early but does not change the darts before.
        for (size_t i = 0; i < run.results.size(); ++i)
            EXPECT_EQ(EncodeSamples({run.results[i]}), EncodeSamples({open.results[i]})) << c.limit;
    }
    p.limit = 1000000;
    p.tryLimit = 0;
    EXPECT_TRUE(RunGroup(&mesh, p).results.empty());
}

TEST(DartAlgorithmTest, CancelEndsTheComputeInProgressAndIsClearedAfterIt) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(20, 10.0);
    const DistributionParameters p = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 4);
    DartAlgorithm algorithm;
    GroupRun run;
    run.progress.onReport = [&](int32_t placed) {
        if (placed == 20) algorithm.SetCancel();
    };
    RunGroup(algorithm, &mesh, p, run);
    EXPECT_EQ(run.results.size(), 20u);

    algorithm.SetCancel();
    GroupRun before;
    algorithm.SetMesh(&mesh);
    algorithm.SetProgress(&before.progress);
    algorithm.Reset();
    algorithm.parameters = p;
    algorithm.Prepare();
    algorithm.Compute();
    EXPECT_TRUE(algorithm.GetResults().empty());
    algorithm.Commit();
    EXPECT_EQ(before.progress.finishes, std::vector<int32_t>{0});

    GroupRun after;
    RunGroup(algorithm, &mesh, p, after);
    EXPECT_GT(after.results.size(), 100u);
}

TEST(DartAlgorithmTest, LaterGroupsRespectEarlierOnesAndObstaclesFromBeforeTheRun) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(20, 8.0);
    const ModelChoice choice = Choice({Square(0.1), Square(0.3)}, {0}, {1.0});
    DartAlgorithm algorithm;
    RecordingProgress progress;
    algorithm.SetMesh(&mesh);
    algorithm.SetProgress(&progress);
    algorithm.Reset();
    const std::vector<Sample> frozen = {Obstacle({4, 4, 0}, 2.0, 1), Obstacle({1, 6, 0}, 1.0, 1)};
    algorithm.AddObstacles(frozen, 2.0 * Square(0.3).outerRadius);
    // A lower radius leaves the larger one in place.
    algorithm.AddObstacles({}, 0.01);
    std::vector<Sample> placedSoFar = frozen;
    for (int group = 0; group < 2; ++group) {
        // The first group leaves room for the second.
        algorithm.parameters = Parameters(0.3 - 0.2 * group, choice, 30 + group);
        if (group == 0) algorithm.parameters.limit = 40;
        algorithm.Prepare();
        algorithm.Compute();
        const std::vector<Sample> results = algorithm.GetResults();
        EXPECT_GT(results.size(), 20u) << group;
        EXPECT_GT(algorithm.GetLargestRadius(), 0.0) << group;
        ExpectSpacing(results, placedSoFar, algorithm.parameters, "group " + std::to_string(group));
        algorithm.Commit();
        placedSoFar.insert(placedSoFar.end(), results.begin(), results.end());
    }
    EXPECT_EQ(progress.starts.size(), 2u);
    EXPECT_EQ(progress.finishes.size(), 2u);
}

namespace {

struct DegenerateCase {
    std::string name;
    std::function<void(DistributionLibrary::Mesh&, DistributionParameters&)> damage;
};

}  // namespace

TEST(DartAlgorithmTest, UnusableInputEndsAtOnceWithNothingPlaced) {
    FunctionTexture nan([](int32_t, float, float) { return NAN; });
    FunctionTexture infinite([](int32_t, float, float) { return INFINITY; });
    const std::vector<DegenerateCase> cases = {
        {"negative spacing", [](auto&, auto& p) { p.minDistance = -0.5; }},
        {"zero spacing and a zero-radius model",
         [](auto&, auto& p) {
             p.minDistance = p.maxDistance = 0;
             p.models = Choice({Square(0.0)}, {0}, {1.0});
         }},
        {"spacing not a number", [](auto&, auto& p) { p.maxDistance = NAN; }},
        {"infinite scale", [](auto&, auto& p) { p.maxScale = INFINITY; }},
        {"scale range reversed", [](auto&, auto& p) { p.minScale = 2.0; }},
        {"negative variance", [](auto&, auto& p) { p.variance[1] = -1.0; }},
        {"alignment not a number",
         [](auto&, auto& p) {
             p.alignment = {NAN, 0, 1};
         }},
        {"no sets", [](auto&, auto& p) { p.models.sets.clear(); }},
        {"only a set without models", [](auto&, auto& p) { p.models.sets[0].models.clear(); }},
        {"a set naming a model the table lacks",
         [](auto&, auto& p) { p.models.sets[0].models = {5}; }},
        {"a footprint radius not a number",
         [](auto&, auto& p) { p.models.footprints[0].outerRadius = NAN; }},
        {"largest outer radius infinite",
         [](auto&, auto& p) { p.models.maxOuterRadius = INFINITY; }},
        {"no mesh", [](auto& m, auto&) { m.vertices.clear(); }},
        {"box not a number", [](auto& m, auto&) { m.boxMax.x = NAN; }},
        {"every triangle disabled",
         [](auto& m, auto&) {
             for (Triangle& t : m.triangles) t.enabled = false;
         }},
        {"every triangle names missing vertices",
         [](auto& m, auto&) {
             for (Triangle& t : m.triangles) t.vertex[2] = 1 << 30;
         }},
        {"mask infinite everywhere", [&](auto&, auto& p) { p.mask = &infinite; }},
        {"scale texture not a number", [&](auto&, auto& p) { p.scaleTexture = &nan; }},
        {"spacing texture infinite", [&](auto&, auto& p) { p.distanceTexture = &infinite; }},
    };
    for (const DegenerateCase& c : cases) {
        DistributionLibrary::Mesh mesh = PlaneGrid(8, 4.0);
        DistributionParameters p = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 1);
        c.damage(mesh, p);
        const bool noMesh = mesh.vertices.empty();
        GroupRun run = RunGroup(noMesh ? nullptr : &mesh, p);
        EXPECT_TRUE(run.results.empty()) << c.name;
        EXPECT_EQ(run.progress.starts.size(), 1u) << c.name;
        EXPECT_EQ(run.progress.finishes, std::vector<int32_t>{0}) << c.name;
    }
}

TEST(DartAlgorithmTest, WithoutAProgressSinkNothingIsReported) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(8, 4.0);
    DartAlgorithm algorithm;
    algorithm.SetMesh(&mesh);
    algorithm.Reset();
    algorithm.parameters = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 1);
    algorithm.Prepare();
    algorithm.Compute();
    EXPECT_GT(algorithm.GetResults().size(), 10u);
    algorithm.Commit();
}

TEST(DartAlgorithmTest, DamagedPartsOfTheInputAreSkipped) {
    DistributionLibrary::Mesh mesh = PlaneGrid(10, 5.0);
    // Half of the triangles name a vertex the mesh lacks.
    for (size_t t = 0; t < mesh.triangles.size(); t += 2) mesh.triangles[t].vertex[1] = -4;
    DistributionParameters p = Parameters(0.2, Choice({Square(0.05)}, {0}, {1.0}), 8);
    const std::vector<Sample> obstacles = {Obstacle({2.5, 2.5, 0}, 1.0, 7),
                                           Obstacle({1, 1, 0}, 1.0, 0)};
    const GroupRun run = RunGroup(&mesh, p, obstacles, INFINITY);
    ASSERT_GT(run.results.size(), 20u);
    for (const Sample& s : run.results) EXPECT_EQ(s.triangle % 2, 1);
    // The obstacle of an unknown model is left out; the other still counts.
    ExpectSpacing(run.results, {obstacles[1]}, p, "damaged");
}

namespace {

// A mask whose host runs out of memory after a number of reads.
FunctionTexture ExhaustingMask(int reads) {
    return FunctionTexture([left = reads](int32_t, float, float) mutable {
        if (left-- <= 0) throw std::bad_alloc();
        return 1.0f;
    });
}

}  // namespace

TEST(DartAlgorithmTest, MemoryExhaustionEndsThePassAndKeepsWhatWasPlaced) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(10, 5.0);
    DistributionParameters p = Parameters(0.2, Choice({Square(0.05)}, {0}, {1.0}), 8);
    // Enough reads for the root weights and the pre-split (200 roots split
    // once), then some darts.
    FunctionTexture during = ExhaustingMask(3 * 200 + 12 * 200 + 2000);
    p.mask = &during;
    DartAlgorithm algorithm;
    GroupRun run;
    RunGroup(algorithm, &mesh, p, run);
    EXPECT_GT(run.results.size(), 10u);
    EXPECT_EQ(run.progress.finishes,
              std::vector<int32_t>{static_cast<int32_t>(run.results.size())});
    ExpectSpacing(run.results, {}, p, "exhausted");

    FunctionTexture atOnce = ExhaustingMask(0);
    p.mask = &atOnce;
    GroupRun refused;
    RunGroup(algorithm, &mesh, p, refused);
    EXPECT_TRUE(refused.results.empty());
    EXPECT_EQ(refused.progress.starts, std::vector<int32_t>{0});

    // The algorithm works normally afterwards.
    p.mask = nullptr;
    GroupRun after;
    RunGroup(algorithm, &mesh, p, after);
    EXPECT_GT(after.results.size(), run.results.size());
}

TEST(DartAlgorithmTest, PassEndsAsSoonAsNoDartCanSucceedWhateverTheTryLimit) {
    const DistributionLibrary::Mesh mesh = PlaneGrid(8, 4.0);
    DistributionParameters p = Parameters(0.3, Choice({Square(0.05)}, {0}, {1.0}), 2);
    p.tryLimit = 2000;
    const GroupRun reference = RunGroup(&mesh, p);
    // With an endless try limit the pass ends when the surface is used up or
    // the limit is reached; it only adds to what a shorter pass placed.
    p.tryLimit = std::numeric_limits<int32_t>::max();
    const GroupRun endless = RunGroup(&mesh, p);
    ASSERT_GE(endless.results.size(), reference.results.size());
    const std::vector<Sample> prefix(
        endless.results.begin(),
        endless.results.begin() + static_cast<long>(reference.results.size()));
    EXPECT_EQ(Digest(prefix), Digest(reference.results));
    p.limit = 7;
    EXPECT_EQ(RunGroup(&mesh, p).results.size(), 7u);
}

// Grass tufts whose footprint reaches 0.6 from their origin at a distance of
// 0.336, alone and mixed with pebbles whose footprint reaches only 0.165: the
// tufts' footprints, not the distance, keep the copies apart, and most of the
// ground between copies is closed to every dart though no copy's clear disc
// holds it. That ground must leave the choice rather than be split for as
// long as the run lasts: what the engine holds stays within a few nodes per
// copy, and the fill still ends full, with no room left for the group's
// smallest model.
TEST(DartAlgorithmTest, FootprintsWiderThanTheSpacingHoldFewNodesPerCopyAndFillTheGround) {
    ModelFootprint tuft, pebble;
    BuildModelFootprint(fixtures::makeGrassMesh(), tuft);
    BuildModelFootprint(fixtures::makeFrustumMesh(8, 0.165, 0.1, 0.06), pebble);
    struct Group {
        std::string name;
        ModelChoice choice;
        // The least outer radius times scale a copy of the group can take.
        double smallestReach;
        // The most node slots per copy the passes may keep. The pebbles'
        // short reach narrows what every dart surely collides with, so more
        // ground along the borders of the copies' covers is split.
        double slotsPerCopy;
    };
    const std::vector<Group> groups = {
        {"tufts", Choice({tuft}, {0}, {1.0}), 0.9 * tuft.outerRadius, 8.0},
        {"tufts and pebbles", Choice({tuft, pebble}, {0, 1}, {0.8, 0.2}),
         0.9 * pebble.outerRadius, 12.0},
    };
    const DistributionLibrary::Mesh mesh = PlaneGrid(80, 80.0);
    for (const Group& group : groups)
        for (const bool parallel : {false, true}) {
            const std::string name = group.name + (parallel ? ", parallel areas" : ", one thread");
            DistributionParameters p = Parameters(0.336, group.choice, 4);
            p.minScale = 0.9;
            p.maxScale = 1.1;
            p.tryLimit = 5000;
            p.multithread = parallel;
            DartAlgorithm algorithm;
            algorithm.SetMesh(&mesh);
            RecordingProgress progress;
            algorithm.SetProgress(&progress);
            algorithm.Reset();
            algorithm.parameters = p;
            algorithm.Prepare();
            algorithm.Compute();
            const EngineHoldings held = algorithm.Holdings();
            const std::vector<Sample> placed = algorithm.GetResults();
            algorithm.Commit();

            const double copies = static_cast<double>(placed.size());
            ASSERT_GT(placed.size(), 1500u) << name;
            // Before, 150 (one thread) to 400 (areas) nodes per copy were
            // still choosable and held when the pass ended for the tufts, and
            // 200 to 400 for the tufts and pebbles.
            EXPECT_LE(static_cast<double>(held.choosableNodes), 2.0 * copies) << name;
            EXPECT_LE(static_cast<double>(held.nodesInUse), 4.0 * copies) << name;
            EXPECT_LE(static_cast<double>(held.nodeSlots), group.slotsPerCopy * copies) << name;
            EXPECT_LE(static_cast<double>(held.levelSlots), 8.0 * copies) << name;
            // Parallel areas hand their records to the run's grid as well.
            EXPECT_LE(held.gridRecords, 2 * placed.size()) << name;
            ExpectSpacing(placed, {}, p, name);

            // Points away from the border where a copy of the group's
            // smallest model at the smallest scale would fit: only crumbs too
            // small to be chosen may be left.
            const std::vector<ModelFootprint>& table = p.models.footprints;
            boost::random::mt19937 generator(9);
            boost::random::uniform_real_distribution<double> along(2.0, 78.0);
            int free = 0;
            constexpr int kProbes = 20000;
            for (int i = 0; i < kProbes; ++i) {
                const Point3D at{along(generator), along(generator), 0.0};
                bool fits = true;
                for (const Sample& s : placed)
                    if (distance(at, translation(s.transform)) <
                        table[s.model].outerRadius * s.scale + group.smallestReach +
                            p.minDistance) {
                        fits = false;
                        break;
                    }
                free += fits;
            }
            EXPECT_LE(free, kProbes / 1000) << name;
        }
}
