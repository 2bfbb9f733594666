#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "EngineRuns.h"
#include "Footprints.h"
#include "MeshBuilders.h"
#include "SpacingCheck.h"
#include "TestDoubles.h"
#include "engine/AreaSplit.h"
#include "engine/DartAlgorithm.h"
#include "engine/TriangleLevels.h"

using DistributionLibrary::DartAlgorithm;
using DistributionLibrary::DistributionParameters;
using DistributionLibrary::Sample;
namespace DL = DistributionLibrary;

namespace {

// Runs one group on mesh and returns its samples.
std::vector<Sample> RunOnce(const DL::Mesh& mesh, const DistributionParameters& parameters,
                            DartAlgorithm& algorithm, DL::IReportProgress* progress = nullptr) {
    return fixtures::runGroup(algorithm, &mesh, parameters, progress);
}

std::vector<Sample> RunOnce(const DL::Mesh& mesh, const DistributionParameters& parameters) {
    DartAlgorithm algorithm;
    return RunOnce(mesh, parameters, algorithm);
}

bool SameBits(const std::vector<Sample>& a, const std::vector<Sample>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i].scale, &b[i].scale, sizeof(double)) != 0 ||
            std::memcmp(&a[i].distance, &b[i].distance, sizeof(double)) != 0 ||
            std::memcmp(a[i].transform.m, b[i].transform.m, sizeof(a[i].transform.m)) != 0 ||
            a[i].triangle != b[i].triangle || a[i].model != b[i].model)
            return false;
    }
    return true;
}

DistributionParameters Parallel(DistributionParameters p) {
    p.multithread = true;
    return p;
}

// A constant mask that stalls its caller for a random moment, so that area
// threads interleave differently on every run.
fixtures::FunctionTexture SleepyMask(float value) {
    return fixtures::FunctionTexture([value](int32_t, float, float) {
        thread_local std::minstd_rand rng(std::hash<std::thread::id>()(std::this_thread::get_id()));
        if (rng() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 50));
        return value;
    });
}

// Records the reports and fails the test when two of them ever run at once.
struct OverlapCheckingProgress : fixtures::RecordingProgress {
    OverlapCheckingProgress() {
        onReport = [this](int32_t) {
            if (inside.exchange(true)) overlapped = true;
            std::this_thread::yield();
            inside = false;
        };
    }
    std::atomic<bool> inside{false}, overlapped{false};
};

}  // namespace

TEST(ParallelAreasTest, ObstacleAreaIndicesFollowTheMarginRule) {
    struct Case {
        int32_t g, u, A;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {0, 10, 1, {0}},     // bottom layer of area 0
        {5, 10, 1, {0}},     // inside
        {9, 10, 1, {0, 1}},  // top layer, margin 1: own area and the next
        {10, 10, 1, {1}},    // bottom layer of area 1
        {9, 10, 2, {1}},     // top layer, margin 2: only the next area
        {8, 10, 2, {0}},     // second layer from the top with margin 2: still its own
        {8, 10, 3, {}},      // inside the margin of area 0, not the top layer
        {19, 10, 3, {2}},    // top layer of area 1 goes to area 2
        {7, 10, 3, {0}},     // just below a margin of 3
        {0, 1, 1, {0, 1}},   // areas one cell wide
        {3, 0, 1, {}},       // no areas
    };
    for (const Case& c : cases) {
        int32_t indices[2] = {-7, -7};
        const int n = DL::ObstacleAreaIndices(c.g, c.u, c.A, indices);
        EXPECT_EQ(std::vector<int32_t>(indices, indices + n), c.expected)
            << "g=" << c.g << " u=" << c.u << " A=" << c.A;
    }
}

// What a kept node is, wherever it is stored.
struct KeptNode {
    bool root;
    DL::Point3D p0, p1, p2;
    double weight;
    bool operator==(const KeptNode& b) const {
        return root == b.root && p0 == b.p0 && p1 == b.p1 && p2 == b.p2 && weight == b.weight;
    }
};

std::vector<KeptNode> Described(const std::vector<DL::NodeRef>& kept,
                                const DL::RootTriangles& roots) {
    std::vector<KeptNode> described;
    for (const DL::NodeRef ref : kept) {
        DL::TriangleNode n;
        if (ref.IsRoot())
            roots.Expand(ref.triangle(), n);
        else
            n = *ref.node();
        described.push_back({ref.IsRoot(), n.p0, n.p1, n.p2, n.weight});
    }
    return described;
}

// The set-up tests roots and sorts nodes into areas on the worker pool, in
// chunks: the outcome must be the one of a walk in triangle order. The
// heightfield has more triangles than one chunk, steep ones the pre-split
// splits and flat ones it keeps whole, and discs that cover some.
TEST(ParallelAreasTest, SetUpOnTheWorkerPoolKeepsTriangleOrder) {
    const DL::Mesh mesh = fixtures::makeHeightfield(100.0, 200, 10.0);
    ASSERT_GT(mesh.triangles.size(), 70000u);
    DL::RootTriangles roots;
    roots.Reset(&mesh);
    for (size_t j = 0; j < mesh.triangles.size(); ++j)
        if (roots.Qualifies(static_cast<int32_t>(j)))
            roots.Add(static_cast<int32_t>(j), mesh.triangles[j].area);
    // Small discs on the surface: searches of them use the grid's finer
    // index, which tests at once must not build.
    DL::NeighbourGrid grid;
    grid.Reset(mesh.boxMin, 10.0, 11, 11, 3);
    for (size_t v = 0; v < mesh.vertices.size(); v += 1500) {
        DL::CellRecord disc;
        disc.position = mesh.vertices[v].position();
        disc.coverRadius = 1.5;
        DL::CellKey key;
        ASSERT_TRUE(grid.CellOfPoint(disc.position, key));
        grid.Append(key, disc, DL::Matrix3x4());
    }
    DL::NodeArena nodesInOrder, nodesAtOnce;
    std::vector<DL::NodeRef> inOrder, atOnce;
    // At once first, while the finer index is still unbuilt.
    const double totalAtOnce =
        DL::PresplitTriangles(0.6, grid, nullptr, roots, true, nodesAtOnce, atOnce);
    const double totalInOrder =
        DL::PresplitTriangles(0.6, grid, nullptr, roots, false, nodesInOrder, inOrder);
    EXPECT_EQ(totalAtOnce, totalInOrder);
    EXPECT_EQ(nodesAtOnce.size(), nodesInOrder.size());
    EXPECT_GT(nodesInOrder.size(), 0u);
    EXPECT_TRUE(Described(atOnce, roots) == Described(inOrder, roots));
    EXPECT_TRUE(inOrder.front().IsRoot() && !inOrder.back().IsRoot());

    // Whole roots only, so that a list's order shows as rising triangles.
    DL::NodeArena unused;
    std::vector<DL::NodeRef> whole;
    DL::PresplitTriangles(1e9, grid, nullptr, roots, true, unused, whole);
    const double areaSize = 25.0, margin = 2.5;
    std::map<DL::CellKey, std::vector<DL::NodeRef>> assignment;
    std::vector<DL::NodeRef> remainder;
    DL::AssignTrianglesToAreas(mesh.boxMin, mesh.extent(), areaSize, margin, roots, whole,
                               assignment, remainder);
    size_t assigned = remainder.size();
    const auto rising = [](const std::vector<DL::NodeRef>& list) {
        for (size_t i = 1; i < list.size(); ++i)
            if (!(list[i - 1].triangle() < list[i].triangle())) return false;
        return true;
    };
    EXPECT_TRUE(rising(remainder));
    EXPECT_EQ(assignment.size(), 16u);
    for (const auto& [key, list] : assignment) {
        assigned += list.size();
        EXPECT_TRUE(rising(list)) << key.x << " " << key.y << " " << key.z;
        const int32_t cube[3] = {key.x, key.y, key.z};
        for (const DL::NodeRef ref : list) {
            DL::TriangleNode n;
            roots.Expand(ref.triangle(), n);
            for (const DL::Point3D& c : {n.p0, n.p1, n.p2}) {
                const double at[3] = {c.x - mesh.boxMin.x, c.y - mesh.boxMin.y,
                                      c.z - mesh.boxMin.z};
                for (int a = 0; a < 3; ++a) {
                    ASSERT_GE(at[a], cube[a] * areaSize - 1e-9) << ref.triangle();
                    ASSERT_LT(at[a], (cube[a] + 1) * areaSize - margin) << ref.triangle();
                }
            }
        }
    }
    EXPECT_EQ(assigned, whole.size());
}

TEST(ParallelAreasTest, CopiesKeepTheirSpacingAcrossAreasOnAPlaneAndASphere) {
    struct Case {
        const char* name;
        DL::Mesh mesh;
        double r;
    };
    const Case cases[] = {{"plane", fixtures::makeQuadGrid(100.0, 50), 1.0},
                          {"sphere", fixtures::makeIcosphere(50.0, 4), 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DartAlgorithm algorithm;
        const std::vector<Sample> samples =
            RunOnce(c.mesh, Parallel(fixtures::fairParameters(c.r, 7)), algorithm);
        EXPECT_GT(algorithm.AreaCount(), 1u);
        EXPECT_LT(algorithm.RemainderWeightShare(), 1.0);
        ASSERT_GT(samples.size(), 500u);
        const fixtures::SpacingReport report = fixtures::checkSpacing(samples, c.r - 1e-6);
        EXPECT_EQ(report.violations, 0u) << "closest " << report.closest;
        EXPECT_EQ(report.nonFinite, 0u);
    }
}

TEST(ParallelAreasTest, LaterGroupKeepsItsSpacingFromObstaclesInEveryArea) {
    const DL::Mesh mesh = fixtures::makeQuadGrid(100.0, 40);
    DartAlgorithm algorithm;
    algorithm.SetMesh(&mesh);
    algorithm.Reset();
    DistributionParameters first = Parallel(fixtures::fairParameters(2.0, 3));
    first.limit = 400;
    algorithm.parameters = first;
    const std::vector<Sample> obstacles = fixtures::runGroup(algorithm);
    algorithm.parameters = Parallel(fixtures::fairParameters(2.0, 4));
    const std::vector<Sample> second = fixtures::runGroup(algorithm);
    ASSERT_EQ(obstacles.size(), 400u);
    ASSERT_GT(second.size(), 100u);
    std::vector<Sample> all = obstacles;
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(fixtures::checkSpacing(all, 2.0 - 1e-6).violations, 0u);
}

TEST(ParallelAreasTest, RunsAreBitwiseIdenticalWhateverTheThreadTiming) {
    const DL::Mesh mesh = fixtures::makeQuadGrid(60.0, 30);
    fixtures::FunctionTexture mask = SleepyMask(0.7f);
    DistributionParameters p = Parallel(fixtures::fairParameters(1.0, 11));
    p.mask = &mask;
    p.minScale = 0.5;
    p.maxScale = 1.5;
    p.maxDistance = 1.4;
    DartAlgorithm algorithm;
    const std::vector<Sample> first = RunOnce(mesh, p, algorithm);
    ASSERT_GT(algorithm.AreaCount(), 1u);
    ASSERT_GT(first.size(), 100u);
    for (int run = 0; run < 3; ++run) {
        DartAlgorithm again;
        EXPECT_TRUE(SameBits(first, RunOnce(mesh, p, again))) << "run " << run;
    }
}

TEST(ParallelAreasTest, MeshOfAtMostFourCellsGivesTheSingleThreadedOutput) {
    // The largest extent is 3 cells, so an area would be one cell wide.
    const DL::Mesh mesh = fixtures::makeQuadGrid(3.0, 6);
    const DistributionParameters p = fixtures::fairParameters(1.0, 5);
    DartAlgorithm parallel;
    const std::vector<Sample> threaded = RunOnce(mesh, Parallel(p), parallel);
    EXPECT_EQ(parallel.AreaCount(), 0u);
    ASSERT_FALSE(threaded.empty());
    EXPECT_TRUE(SameBits(threaded, RunOnce(mesh, p)));
}

TEST(ParallelAreasTest, GroupLimitIsMetExactlyAcrossManyAreasAndReportsNeverOverlap) {
    // Each area may take its weight share of the limit times 1.02 and the
    // remainder its share times 1.1, so together they can reach the group
    // limit, which then binds under the placement lock.
    const DL::Mesh mesh = fixtures::makeQuadGrid(100.0, 40);
    for (int32_t limit : {1000, 2500}) {
        DistributionParameters p = Parallel(fixtures::fairParameters(0.5, 9));
        p.limit = limit;
        DartAlgorithm algorithm;
        OverlapCheckingProgress progress;
        const std::vector<Sample> samples = RunOnce(mesh, p, algorithm, &progress);
        EXPECT_GT(algorithm.AreaCount(), 4u);
        EXPECT_EQ(samples.size(), static_cast<size_t>(limit));
        EXPECT_FALSE(progress.overlapped);
        EXPECT_EQ(progress.finishes, std::vector<int32_t>{limit});
        std::vector<int32_t> expected;
        for (int32_t k = 10; k <= limit; k += 10) expected.push_back(k);
        EXPECT_EQ(progress.reports, expected);
    }
}

TEST(ParallelAreasTest, TinyLimitSplitAcrossAreasIsNeverExceeded) {
    // Shares of a tiny limit truncate to one or two copies per area.
    const DL::Mesh mesh = fixtures::makeQuadGrid(100.0, 40);
    DistributionParameters p = Parallel(fixtures::fairParameters(0.5, 9));
    p.limit = 25;
    DartAlgorithm algorithm;
    const std::vector<Sample> samples = RunOnce(mesh, p, algorithm);
    EXPECT_GT(algorithm.AreaCount(), 4u);
    EXPECT_GT(samples.size(), 0u);
    EXPECT_LE(samples.size(), 25u);
}

TEST(ParallelAreasTest, FlatOrEmptyMeshesPlaceNothingOrRunWithoutAreas) {
    DL::Mesh empty;
    DartAlgorithm algorithm;
    EXPECT_TRUE(RunOnce(empty, Parallel(fixtures::fairParameters(1.0, 1)), algorithm).empty());
    EXPECT_EQ(algorithm.AreaCount(), 0u);

    // Every vertex at one point: no extent at all.
    DL::Mesh point;
    point.vertices.assign(3, DL::Vertex(2.0, 2.0, 2.0));
    fixtures::addTriangle(point, 0, 1, 2);
    fixtures::fitBox(point);
    EXPECT_TRUE(RunOnce(point, Parallel(fixtures::fairParameters(1.0, 1)), algorithm).empty());
    EXPECT_EQ(algorithm.AreaCount(), 0u);
}

TEST(ParallelAreasTest, CancelBeforeComputeStopsEveryArea) {
    const DL::Mesh mesh = fixtures::makeQuadGrid(100.0, 40);
    DartAlgorithm algorithm;
    algorithm.SetMesh(&mesh);
    algorithm.Reset();
    algorithm.parameters = Parallel(fixtures::fairParameters(1.0, 2));
    algorithm.Prepare();
    ASSERT_GT(algorithm.AreaCount(), 1u);
    algorithm.SetCancel();
    algorithm.Compute();
    EXPECT_TRUE(algorithm.GetResults().empty());
    algorithm.Commit();
    // The flag was cleared: the next group runs.
    algorithm.parameters = Parallel(fixtures::fairParameters(1.0, 2));
    EXPECT_FALSE(fixtures::runGroup(algorithm).empty());
}

TEST(ParallelAreasTest, DartCountCoversEveryAreaAndTheRemainder) {
    const DL::Mesh mesh = fixtures::makeQuadGrid(60.0, 30);
    for (bool multithread : {false, true}) {
        SCOPED_TRACE(multithread ? "parallel" : "single");
        DistributionParameters p = fixtures::fairParameters(1.0, 4);
        p.multithread = multithread;
        DartAlgorithm algorithm;
        algorithm.SetMesh(&mesh);
        algorithm.Reset();
        algorithm.parameters = p;
        algorithm.Prepare();
        algorithm.Compute();
        const size_t placed = algorithm.GetResults().size();
        // Every sample took a dart, and the pass ended on a run of failed ones.
        EXPECT_GT(algorithm.DartCount(), static_cast<int64_t>(placed));
        algorithm.Commit();

        p.tryLimit = 0;
        algorithm.parameters = p;
        algorithm.Prepare();
        algorithm.Compute();
        EXPECT_EQ(algorithm.DartCount(), 0);
        algorithm.Commit();
    }
}

// Memory running out as an area accepts a dart (here: the progress sink in
// the area threads) stops that area; whatever it placed must still hold its
// space against the remainder pass.
TEST(ParallelAreasTest, AreaStoppedByMemoryExhaustionKeepsTheSpaceOfWhatItPlaced) {
    class ExhaustedInAreas : public DL::IReportProgress {
    public:
        void Report(int32_t) override {
            if (std::this_thread::get_id() != caller) throw std::bad_alloc();
        }
        void Start(int32_t) override {}
        void Finish(int32_t) override {}
        std::thread::id caller = std::this_thread::get_id();
    };
    const DL::Mesh mesh = fixtures::makeQuadGrid(100.0, 50);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        ExhaustedInAreas progress;
        DartAlgorithm algorithm;
        const std::vector<Sample> samples =
            RunOnce(mesh, Parallel(fixtures::fairParameters(1.0, seed)), algorithm, &progress);
        ASSERT_GT(algorithm.AreaCount(), 1u);
        ASSERT_GT(samples.size(), 500u);
        const fixtures::SpacingReport report = fixtures::checkSpacing(samples, 1.0 - 1e-6);
        EXPECT_EQ(report.violations, 0u) << "seed " << seed << ", closest " << report.closest;
    }
}
