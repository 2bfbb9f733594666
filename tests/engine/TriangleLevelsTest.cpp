/*
 * Exercises the triangle machinery that spreads points over mesh surfaces. It covers splitting a
 * node into four children and mapping child coordinates back to the mesh triangle, the node arena,
 * and the ordered per-level node store with its rank lookups. It also covers grouping nodes into
 * power-of-two weight levels and drawing from them by weight, refining a picked node under
 * coverage and a mask, disc coverage on a neighbour grid, and presplitting mesh roots. The helpers
 * in the anonymous namespace build root nodes, grids of discs, weighted nodes and meshes, and each
 * test builds its own grid and DartArea. Within a test the order matters: the grid is filled and
 * BuildWeightLevels runs before any PickTriangle, RefineTriangle or coverage query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "TestDoubles.h"
#include "engine/Mesh.h"
#include "engine/TriangleLevels.h"

using namespace DistributionLibrary;
using fixtures::FunctionTexture;

namespace {

// The weight is the triangle's area, so a node built here is weighted as an area-weighted root;
// the other fields keep the TriangleNode defaults.
TriangleNode RootNode(const Point3D& a, const Point3D& b, const Point3D& c, int root = 0) {
    TriangleNode n;
    n.p0 = a;
    n.p1 = b;
    n.p2 = c;
    n.weight = TriangleArea(a, b, c);
    n.root = root;
    return n;
}

// (u, v) measure along p0→p1 and p0→p2, so (0, 0) is p0, (1, 0) is p1 and (0, 1) is p2. Comparing
// At on a child with At on the root after ToRootCoordinates shows whether both name one point.
Point3D At(const TriangleNode& n, double u, double v) {
    return n.p0 + (n.p1 - n.p0) * u + (n.p2 - n.p0) * v;
}

// The 1e-12 tolerance absorbs the rounding from chaining two levels of child-to-parent coordinate
// maps.
void ExpectNear(const Point3D& a, const Point3D& b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

// A grid of cell size 1 from the origin holding the given records.
void FillGrid(NeighbourGrid& grid, const std::vector<CellRecord>& records, int cells = 10) {
    // Cell size 1 from the origin puts a record at (2.5, 2.4, 0.5) in cell (2, 2, 0). A record
    // outside the cells fails the assertion, which returns only from this helper.
    grid.Reset({0, 0, 0}, 1.0, cells, cells, cells);
    for (const CellRecord& r : records) {
        CellKey key;
        ASSERT_TRUE(grid.CellOfPoint(r.position, key));
        grid.Append(key, r, Matrix3x4());
    }
}

// Only position and coverRadius are set; these are all the coverage and refinement tests rely on.
CellRecord Disc(const Point3D& at, double radius) {
    CellRecord r;
    r.position = at;
    r.coverRadius = radius;
    return r;
}

// Nodes of the given weights (nothing else set), kept in storage, and
// references to them in order.
std::vector<NodeRef> WeightedNodes(const std::vector<double>& weights,
                                   std::vector<TriangleNode>& storage) {
    // The refs hold addresses into storage, so the caller must not grow or reassign storage while
    // they are in use.
    storage.assign(weights.size(), TriangleNode());
    std::vector<NodeRef> nodes;
    for (size_t i = 0; i < weights.size(); ++i) {
        storage[i].weight = weights[i];
        nodes.push_back(NodeRef::Node(&storage[i]));
    }
    return nodes;
}

// A mesh of the given triangles, one vertex per corner.
DistributionLibrary::Mesh MeshOf(const std::vector<std::array<Point3D, 3>>& triangles) {
    DistributionLibrary::Mesh mesh;
    for (const auto& corners : triangles) {
        // Each triangle gets three fresh vertices starting at the current count, so no two
        // triangles share a vertex.
        const int32_t first = static_cast<int32_t>(mesh.vertices.size());
        for (const Point3D& c : corners) mesh.vertices.emplace_back(c.x, c.y, c.z);
        Triangle t(first, first + 1, first + 2);
        // The area is stored here because AddAllRoots weights each root by it.
        t.area = TriangleArea(corners[0], corners[1], corners[2]);
        mesh.triangles.push_back(t);
    }
    return mesh;
}

// Every qualifying triangle of mesh as a root weighted by its area.
void AddAllRoots(const DistributionLibrary::Mesh& mesh, RootTriangles& roots) {
    // Roots keep a pointer to mesh, which must outlive them. Qualifies filters out some triangles:
    // the presplit test shows that a disabled triangle and one naming a vertex past the end are
    // not added.
    roots.Reset(&mesh);
    for (size_t j = 0; j < mesh.triangles.size(); ++j)
        if (roots.Qualifies(static_cast<int32_t>(j)))
            roots.Add(static_cast<int32_t>(j), mesh.triangles[j].area);
}

// The value is returned for every triangle and coordinate, so any child weight it scales is
// multiplied by the same factor.
FunctionTexture ConstantTexture(float value) {
    return FunctionTexture([value](int32_t, float, float) { return value; });
}

}  // namespace

// Two rounds of splitting. Each grandchild must keep the root index 7, point at its level-1 parent
// and record its child index. At each of five sample points, including corners and the centroid,
// the mapped coordinates must name the same point and stay inside the root triangle (u, v ≥ 0, u +
// v ≤ 1).
TEST(TriangleNodeTest, RootCoordinatesNameTheSamePointInTheMeshTriangle) {
    const TriangleNode root = RootNode({0, 0, 0}, {4, 1, 0}, {1, 3, 2}, 7);
    TriangleNode level1[4], level2[4];
    SplitTriangle(root, level1);
    for (int a = 0; a < 4; ++a) {
        SplitTriangle(level1[a], level2);
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(level2[b].root, 7);
            EXPECT_EQ(level2[b].parent, &level1[a]);
            EXPECT_EQ(level2[b].child, b);
            for (const auto& uv : {std::pair<double, double>{0, 0},
                                   {1, 0},
                                   {0, 1},
                                   {0.2, 0.3},
                                   {1.0 / 3, 1.0 / 3}}) {
                double u = uv.first, v = uv.second;
                const Point3D inChild = At(level2[b], u, v);
                // ToRootCoordinates rewrites u and v in place, walking up through the parent to
                // the root.
                ToRootCoordinates(level2[b], u, v);
                ExpectNear(At(root, u, v), inChild);
                EXPECT_GE(u, 0.0);
                EXPECT_GE(v, 0.0);
                EXPECT_LE(u + v, 1.0 + 1e-12);
            }
        }
    }
}

// In root (0,0,0),(2,0,0),(0,2,0), the middle child has its corners at the edge midpoints in the
// order shown below, so the centroid (1/3, 1/3) maps to itself. Child 1 spans
// (0.5,0),(1,0),(0.5,0.5) in root coordinates. Its (0.5, 0.25) is (0.5 + 0.5·0.5, 0.5·0.25) =
// (0.75, 0.125), exact in binary. Each child weighs a quarter of the root area 2.
TEST(TriangleNodeTest, MiddleChildKeepsTheCentroidAndChildrenShareTheArea) {
    const TriangleNode root = RootNode({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    TriangleNode children[4];
    SplitTriangle(root, children);
    double u = 1.0 / 3, v = 1.0 / 3;
    ToRootCoordinates(children[3], u, v);
    EXPECT_DOUBLE_EQ(u, 1.0 / 3);
    EXPECT_DOUBLE_EQ(v, 1.0 / 3);
    u = 0.5;
    v = 0.25;
    ToRootCoordinates(children[1], u, v);
    EXPECT_EQ(u, 0.75);
    EXPECT_EQ(v, 0.125);
    for (const TriangleNode& c : children) EXPECT_DOUBLE_EQ(c.weight, 0.5);
    EXPECT_EQ(children[3].p0, Point3D(1, 1, 0));
    EXPECT_EQ(children[3].p1, Point3D(0, 1, 0));
    EXPECT_EQ(children[3].p2, Point3D(1, 0, 0));
}

// Recycle must ignore nodes the arena did not hand out: one from another arena and one on the
// stack. Recycled slots of its own come back last-in first-out, and Add overwrites their contents
// without touching the neighbouring nodes.
TEST(TriangleNodeTest, ArenaReusesOnlyItsOwnRecycledNodes) {
    NodeArena arena, other;
    // More nodes than one chunk holds, so that nodes of a later chunk are
    // recognised too.
    std::vector<TriangleNode*> made;
    for (int i = 0; i < 30000; ++i)
        made.push_back(arena.Add(RootNode({double(i), 0, 0}, {1, 0, 0}, {0, 1, 0}, i)));
    TriangleNode* foreign = other.Add(RootNode({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    TriangleNode onStack = RootNode({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    arena.Recycle(foreign);
    arena.Recycle(&onStack);
    TriangleNode* fresh = arena.Add(RootNode({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -5));
    EXPECT_NE(fresh, foreign);
    EXPECT_NE(fresh, &onStack);
    // 30000 made plus the fresh node; the two ignored recycles gave nothing to reuse.
    EXPECT_EQ(arena.size(), 30001u);

    arena.Recycle(made[7]);
    arena.Recycle(made[25000]);
    // made[25000] was recycled last, so it is handed out first.
    EXPECT_EQ(arena.Add(RootNode({5, 5, 5}, {1, 0, 0}, {0, 1, 0}, -1)), made[25000]);
    EXPECT_EQ(arena.Add(RootNode({6, 6, 6}, {1, 0, 0}, {0, 1, 0}, -2)), made[7]);
    EXPECT_EQ(made[7]->p0, Point3D(6, 6, 6));
    EXPECT_EQ(made[7]->root, -2);
    EXPECT_EQ(made[8]->root, 8);
    EXPECT_EQ(arena.size(), 30001u);
    // The foreign node keeps its contents after the other arena refused it.
    EXPECT_EQ(foreign->root, 0);
}

// Slots are storage positions in the level and ranks are insertion order among live nodes; model
// mirrors the live nodes by rank. A finger, a node's slot and rank, is kept valid across removals
// the way a caller carrying an earlier pick would keep it.
TEST(LevelNodesTest, KthNodeFollowsInsertionOrderUnderRemoval) {
    LevelNodes level;
    std::vector<TriangleNode> storage(5000);
    std::vector<NodeRef> model;  // live nodes, in order
    boost::random::mt19937 generator(3);
    // A known node, followed through the removals as a guess at a pick is.
    size_t fingerSlot = 0, fingerRank = 0;
    for (size_t i = 0; i < storage.size(); ++i) {
        // Roots and full nodes alike.
        const NodeRef ref =
            i % 2 == 0 ? NodeRef::Node(&storage[i]) : NodeRef::Root(static_cast<int32_t>(i));
        // PushBack returns the slot of the new node, which At must read back at once.
        const size_t slot = level.PushBack(ref);
        ASSERT_TRUE(level.At(slot) == ref);
        model.push_back(ref);
        if (i == 0) fingerSlot = slot;
        // Remove a random live node now and then, and check some ranks.
        if (i % 3 == 2) {
            // One removal every third insertion, so the level grows by about two nodes in three
            // overall.
            const size_t k = generator() % model.size();
            const size_t erased = level.SlotOfRank(k);
            level.Erase(erased);
            model.erase(model.begin() + static_cast<long>(k));
            // A removal ranked below the finger lowers its rank by one and may move its slot,
            // which SlotAfterErase recomputes. A removal ranked above leaves the finger's slot as
            // it was, and the test relies on that.
            if (k < fingerRank) {
                --fingerRank;
                fingerSlot = LevelNodes::SlotAfterErase(fingerSlot, erased);
            } else if (k == fingerRank) {
                fingerRank = generator() % model.size();
                fingerSlot = level.SlotOfRank(fingerRank);
            }
        }
        ASSERT_TRUE(level.At(fingerSlot) == model[fingerRank]) << i;
        // Every 97th step, about 17 ranks spread evenly over the level are checked against the
        // model.
        if (i % 97 == 0) {
            for (size_t k = 0; k < model.size(); k += 1 + model.size() / 17)
                ASSERT_TRUE(level.At(level.SlotOfRank(k)) == model[k]) << i << " " << k;
            // From the known node, ranks nearby, across blocks, and far off.
            for (long delta :
                 {0L, 1L, -1L, 3L, -3L, 40L, -40L, 100L, -100L, 300L, -300L, 2000L, -2000L}) {
                const long k = static_cast<long>(fingerRank) + delta;
                if (k < 0 || k >= static_cast<long>(model.size())) continue;
                ASSERT_TRUE(level.At(level.SlotOfRankNear(static_cast<size_t>(k), fingerSlot,
                                                          fingerRank)) ==
                            model[static_cast<size_t>(k)])
                    << i << " " << fingerRank << " " << delta;
            }
        }
    }
    ASSERT_EQ(level.size(), model.size());
    for (size_t k = 0; k < model.size(); ++k)
        ASSERT_TRUE(level.At(level.SlotOfRank(k)) == model[k]);
}

// A level filled at once must be the level node-by-node appends build, and
// must go on working as one: sizes around block and group boundaries.
TEST(LevelNodesTest, FilledLevelEqualsOneBuiltByAppendsAndKeepsWorking) {
    for (size_t count : {1u, 63u, 64u, 65u, 1024u, 1025u, 3000u}) {
        LevelNodes filled, appended;
        size_t next = 0;
        // Fill calls the generator once per node in order, so next++ yields roots 0 to count − 1,
        // the same nodes the appends below give.
        filled.Fill(count, [&] { return NodeRef::Root(static_cast<int32_t>(next++)); });
        for (size_t i = 0; i < count; ++i)
            appended.PushBack(NodeRef::Root(static_cast<int32_t>(i)));
        ASSERT_EQ(filled.size(), count) << count;
        for (size_t k = 0; k < count; ++k)
            ASSERT_EQ(filled.SlotOfRank(k), appended.SlotOfRank(k)) << count << " " << k;
        // Appends past the fill (a new group, a grown index), then removals.
        for (size_t i = count; i < count + 1100; ++i) {
            const NodeRef ref = NodeRef::Root(static_cast<int32_t>(i));
            // Matching slots after the fill show that Fill left the same layout that appends
            // build, not just the same order.
            ASSERT_EQ(filled.PushBack(ref), appended.PushBack(ref)) << count << " " << i;
        }
        for (size_t k = 0; k < 700; ++k) {
            // A stride of 131 modulo the size scatters the removals over the level; both levels
            // erase the same slot each time.
            const size_t rank = (k * 131) % filled.size();
            const size_t slot = filled.SlotOfRank(rank);
            ASSERT_EQ(slot, appended.SlotOfRank(rank)) << count << " " << k;
            filled.Erase(slot);
            appended.Erase(slot);
        }
        for (size_t k = 0; k < filled.size(); ++k)
            ASSERT_TRUE(filled.At(filled.SlotOfRank(k)) == appended.At(appended.SlotOfRank(k)))
                << count << " " << k;
    }
}

// Nodes leave a level far more often than they stay: a level must give back
// the room of the nodes that left, keeping the order of those that stay.
TEST(LevelNodesTest, LevelWhoseNodesLeaveGivesBackItsRoomAndKeepsItsOrder) {
    LevelNodes level;
    std::vector<NodeRef> model;
    for (int32_t i = 0; i < 20000; ++i) {
        level.PushBack(NodeRef::Root(i));
        model.push_back(NodeRef::Root(i));
    }
    // The slot count with 20000 nodes present, before any removal gives room back.
    const size_t full = level.SlotCount();
    boost::random::mt19937 generator(5);
    bool packed = false;
    while (!model.empty()) {
        const size_t k = generator() % model.size();
        // Erase returns true when it packed the level; over the whole run it must do so at least
        // once.
        packed |= level.Erase(level.SlotOfRank(k));
        model.erase(model.begin() + static_cast<long>(k));
        ASSERT_EQ(level.size(), model.size());
        // Room for at most four times the nodes left, past the smallest
        // levels that are not worth packing.
        ASSERT_LE(level.SlotCount(), std::max<size_t>(8 * model.size(), 2048)) << model.size();
        if (model.size() % 1000 == 0 || model.size() < 20)
            for (size_t r = 0; r < model.size(); r += 1 + model.size() / 50) {
                ASSERT_TRUE(level.At(level.SlotOfRank(r)) == model[r]) << model.size() << " " << r;
                // The rank a third of the level further on when one exists, otherwise r itself,
                // looked up from r's slot.
                const size_t near = r + model.size() / 3 < model.size() ? r + model.size() / 3 : r;
                ASSERT_TRUE(level.At(level.SlotOfRankNear(near, level.SlotOfRank(r), r)) ==
                            model[near]);
            }
    }
    EXPECT_TRUE(packed);
    EXPECT_GE(full, 20000u);
    // A level emptied by removals holds no slots at all.
    EXPECT_EQ(level.SlotCount(), 0u);
    // An emptied level takes nodes again.
    const size_t slot = level.PushBack(NodeRef::Root(7));
    EXPECT_TRUE(level.At(level.SlotOfRank(0)) == NodeRef::Root(7));
    EXPECT_EQ(slot, level.SlotOfRank(0));
}

// The first level's upper bound is the largest weight, 8, and level d holds weights in (4/2^d,
// 8/2^d]. So 3 joins 4 in (2, 4], level 2 is empty but present, and 0, −1 and NaN join no level.
// The total 16.5 is 8 + 4 + 3 + 1 + 0.5. Within a level, nodes keep their input order.
TEST(WeightLevelsTest, NodesGoToThePowerOfTwoClassOfTheirWeight) {
    std::vector<TriangleNode> storage;
    const std::vector<NodeRef> nodes = WeightedNodes({8, 4, 3, 1, 0, -1, NAN, 0.5}, storage);
    DartArea area;
    BuildWeightLevels(nodes, area);
    // (4, 8] | (2, 4] | (1, 2] | (0.5, 1] | (0.25, 0.5]
    const std::vector<std::vector<double>> expected = {{8}, {4, 3}, {}, {1}, {0.5}};
    ASSERT_EQ(area.levels.size(), expected.size());
    for (size_t d = 0; d < expected.size(); ++d) {
        const WeightLevel& level = area.levels[d];
        EXPECT_EQ(level.upperBound, 8.0 / std::pow(2.0, d));
        EXPECT_EQ(level.lowerBound, 4.0 / std::pow(2.0, d));
        ASSERT_EQ(level.nodes.size(), expected[d].size()) << d;
        double sum = 0;
        for (size_t k = 0; k < expected[d].size(); ++k) {
            EXPECT_EQ(level.nodes.At(level.nodes.SlotOfRank(k)).node()->weight, expected[d][k]);
            sum += expected[d][k];
        }
        EXPECT_EQ(level.sum, sum);
    }
    EXPECT_EQ(area.totalWeight, 16.5);
}

// 0.1 + 0.2 is not exactly 0.3, so subtracting the three level-1 weights (0.3, 0.4, 0.45, all in
// (0.25, 0.5]) one by one could leave a residue. The level must still reach a sum of exactly zero
// once empty.
TEST(WeightLevelsTest, LevelThatEmptiesHasSumExactlyZeroAndIsNeverChosen) {
    std::vector<TriangleNode> storage;
    const std::vector<NodeRef> nodes = WeightedNodes({1.0, 0.1 + 0.2, 0.4, 0.45}, storage);
    DartArea area;
    area.generator.seed(5);
    BuildWeightLevels(nodes, area);
    ASSERT_EQ(area.levels.size(), 2u);
    // Empty level 1 (the last level) first, leaving rounding error behind.
    for (int i = 0; i < 3; ++i) {
        const NodeRef ref = area.levels[1].nodes.At(area.levels[1].nodes.SlotOfRank(0));
        // The pick gives the reference, its node, level 1 and the slot of rank 0, which is always
        // the first node left.
        NodePick pick{ref, ref.node(), 1, area.levels[1].nodes.SlotOfRank(0)};
        LeaveLevel(area, pick);
    }
    EXPECT_EQ(area.levels[1].sum, 0.0);
    EXPECT_TRUE(area.levels[1].nodes.empty());
    // r can exceed every running sum when the total keeps rounding error; the
    // pick must then still land on a level that holds a node.
    area.totalWeight += 0.5;
    for (int i = 0; i < 200; ++i) {
        NodePick pick;
        ASSERT_TRUE(PickTriangle(area, pick));
        EXPECT_EQ(pick.level, 0u);
        EXPECT_EQ(pick.node, &storage[0]);
    }
    NodePick last{NodeRef::Node(&storage[0]), &storage[0], 0, area.levels[0].nodes.SlotOfRank(0)};
    LeaveLevel(area, last);
    NodePick none;
    // With every level empty, PickTriangle reports failure instead of returning a pick.
    EXPECT_FALSE(PickTriangle(area, none));
}

// The weights sum to 8, so the expected frequencies are 0.5, 0.125, 0.25 and 0.125. Over 40000
// seeded draws each must come within 0.015 of its expected value.
TEST(WeightLevelsTest, PickFrequencyFollowsWeight) {
    std::vector<TriangleNode> storage;
    const std::vector<NodeRef> nodes = WeightedNodes({4, 1, 2, 1}, storage);
    DartArea area;
    area.generator.seed(11);
    BuildWeightLevels(nodes, area);
    std::map<const TriangleNode*, int> hits;
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) {
        NodePick pick;
        ASSERT_TRUE(PickTriangle(area, pick));
        ++hits[pick.node];
    }
    for (size_t i = 0; i < storage.size(); ++i)
        EXPECT_NEAR(hits[&storage[i]] / double(draws), storage[i].weight / 8.0, 0.015) << i;
}

// The root has area 8, so each child has area 2. A child at or below the cut-off is dropped: at
// minDistance √(2 / 3.1415e-4) the cut-off is exactly 2 and all four go. The disc at (0.5, 0.5)
// with radius 2 holds child 0's corners (0.1,0.1), (2.1,0.1) and (0.1,2.1), at about 0.57, 1.7 and
// 1.7, but not the other children. Survivors are owned by the area and are also entered in its
// levels.
TEST(WeightLevelsTest, RefineDropsCoveredAndTinyChildrenAndClassesTheRest) {
    const TriangleNode root = RootNode({0.1, 0.1, 0}, {4.1, 0.1, 0}, {0.1, 4.1, 0});  // area 8
    struct Case {
        const char* name;
        double minDistance;
        std::vector<CellRecord> records;
        size_t survivors;
    };
    // Each child has area 2; the cut-off is minDistance^2 * 3.1415e-4.
    const std::vector<Case> cases = {
        {"all survive", 1.0, {}, 4},
        {"minDistance 0 keeps every positive child", 0.0, {}, 4},
        {"at the cut-off nothing survives", std::sqrt(2.0 / 3.1415e-4), {}, 0},
        {"a disc over corner child 0", 1.0, {Disc({0.5, 0.5, 0}, 2.0)}, 3},
        {"a disc over the whole node", 1.0, {Disc({1.4, 1.4, 0}, 3.0)}, 0},
    };
    for (const Case& c : cases) {
        DartArea area;
        FillGrid(area.grid, c.records);
        std::vector<TriangleNode> storage{root};
        BuildWeightLevels({NodeRef::Node(&storage[0])}, area);
        NodePick pick{NodeRef::Node(&storage[0]), &storage[0], 0, 0};
        RefineTriangle(area, pick, nullptr, c.minDistance);
        EXPECT_EQ(area.ownedNodes.size(), c.survivors) << c.name;
        size_t inLevels = 0;
        for (const WeightLevel& level : area.levels) inLevels += level.nodes.size();
        EXPECT_EQ(inLevels, c.survivors) << c.name;
        // Total weight after refining is the parent's weight replaced by the survivors' areas.
        EXPECT_NEAR(area.totalWeight, 2.0 * c.survivors, 1e-12) << c.name;
        if (c.survivors > 0) {
            // Area 2 of a level-0 bound of 8: level 2.
            ASSERT_EQ(area.levels.size(), 3u) << c.name;
            EXPECT_EQ(area.levels[2].nodes.size(), c.survivors) << c.name;
            EXPECT_DOUBLE_EQ(area.levels[2].upperBound, 2.0) << c.name;
            EXPECT_DOUBLE_EQ(area.levels[2].lowerBound, 1.0) << c.name;
        }
    }
}

// The root weighs 1 although its area is 8. A mask of 3 gives each child 2·3 = 6, above level 0's
// upper bound of 1, and such children must still be entered in level 0 for a total of 24. A mask
// of zero, negative, NaN or infinity leaves no child and no weight.
TEST(WeightLevelsTest, RefineWithMaskClampsHeavyChildrenToLevelZeroAndDropsUnusableOnes) {
    // The root's weight was taken with a low mask; its children see a higher
    // one and outweigh level 0.
    TriangleNode root = RootNode({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    root.weight = 1.0;
    for (float value : {3.0f, 0.0f, -1.0f, NAN, INFINITY}) {
        FunctionTexture mask = ConstantTexture(value);
        DartArea area;
        FillGrid(area.grid, {});
        std::vector<TriangleNode> storage{root};
        BuildWeightLevels({NodeRef::Node(&storage[0])}, area);
        NodePick pick{NodeRef::Node(&storage[0]), &storage[0], 0, 0};
        RefineTriangle(area, pick, &mask, 0.0);
        if (value == 3.0f) {
            ASSERT_EQ(area.levels.size(), 1u);
            EXPECT_EQ(area.levels[0].nodes.size(), 4u);
            EXPECT_DOUBLE_EQ(area.totalWeight, 4 * 2.0 * 3.0);
            NodePick again;
            EXPECT_TRUE(PickTriangle(area, again));
        } else {
            EXPECT_EQ(area.ownedNodes.size(), 0u) << value;
            EXPECT_EQ(area.totalWeight, 0.0) << value;
        }
    }
}

// ChildMaskMean samples the mask at the child's three corners, converted to root coordinates, and
// averages them. With the ramp 4u, child 1's corners have u = 0.5, 1 and 0.5, giving 4·2/3 = 8/3.
// The middle child's child 1 has u = 0.25, 0 and 0.25, giving 2/3. Every read must name the root
// triangle 5.
TEST(WeightLevelsTest, ChildMaskMeanReadsTheChildCornersAtRootCoordinates) {
    const TriangleNode root = RootNode({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 5);
    TriangleNode children[4];
    SplitTriangle(root, children);
    using Read = std::array<float, 2>;
    std::vector<Read> reads;
    FunctionTexture ramp([&](int32_t triangle, float u, float v) {
        EXPECT_EQ(triangle, 5);
        reads.push_back({u, v});
        return 4.0f * u;
    });
    struct Case {
        const char* name;
        const TriangleNode& node;
        int child;
        std::vector<Read> corners;  // in root coordinates
        float mean;
    };
    const Case cases[] = {
        {"corner child 1 of the root", root, 1, {{0.5f, 0}, {1, 0}, {0.5f, 0.5f}}, 8.0f / 3},
        {"corner child 0 of the root", root, 0, {{0, 0}, {0.5f, 0}, {0, 0.5f}}, 2.0f / 3},
        {"corner child 1 of the middle child",
         children[3],
         1,
         {{0.25f, 0.5f}, {0, 0.5f}, {0.25f, 0.25f}},
         2.0f / 3},
    };
    for (const Case& c : cases) {
        reads.clear();
        EXPECT_FLOAT_EQ(ChildMaskMean(c.node, c.child, ramp), c.mean) << c.name;
        std::vector<Read> expected = c.corners;
        // Both lists are sorted because the test fixes which corners are read, not in what order.
        std::sort(reads.begin(), reads.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(reads, expected) << c.name;
    }
}

// The node lies in cell (2, 2, 0). Coverage needs all three corners within one disc, rim included,
// and only discs stored in the node's cells and their direct neighbours are searched. The disc at
// x = 1.9 sits in a neighbouring cell and counts. The radius-3 disc at x = 4.6 would reach every
// corner, but its cell is two away and it is never found.
TEST(CoverageTest, NodeIsCoveredOnlyWhenEveryCornerLiesInOneDisc) {
    const TriangleNode node = RootNode({2.2, 2.2, 0.5}, {2.8, 2.2, 0.5}, {2.2, 2.8, 0.5});
    struct Case {
        const char* name;
        std::vector<CellRecord> records;
        bool covered;
    };
    const double reach = distance({2.2, 2.8, 0.5}, {2.5, 2.4, 0.5});
    const std::vector<Case> cases = {
        {"empty grid", {}, false},
        {"one disc holds all corners", {Disc({2.5, 2.4, 0.5}, 0.6)}, true},
        {"corner exactly on the rim counts", {Disc({2.5, 2.4, 0.5}, reach)}, true},
        {"two discs each hold some corners",
         {Disc({2.2, 2.2, 0.5}, 0.5), Disc({2.8, 2.8, 0.5}, 0.61)},
         false},
        {"disc in a neighbouring cell", {Disc({1.9, 2.5, 0.5}, 1.0)}, true},
        {"a large disc two cells away is not searched", {Disc({4.6, 2.4, 0.5}, 3.0)}, false},
    };
    for (const Case& c : cases) {
        NeighbourGrid grid;
        FillGrid(grid, c.records);
        EXPECT_EQ(IsTriangleCovered(grid, node), c.covered) << c.name;
        // The sibling search must agree with the single one.
        TriangleNode siblings[4] = {node, node, node, node};
        bool covered[4];
        CoveredChildren(grid, siblings, covered);
        for (bool b : covered) EXPECT_EQ(b, c.covered) << c.name;
        // So must it when a record is named as the likely cover: a disc
        // outside the searched cells covers nothing, even when named.
        for (const CellRecord& r : c.records) {
            CellKey key;
            ASSERT_TRUE(grid.CellOfPoint(r.position, key));
            // Visiting the record's cell gives the address of the stored copy, which
            // CoveredChildren takes, with its key, as the record to try first.
            grid.VisitCell(key, [&](const GridRecord& stored, const RecordHandle&) {
                CoveredChildren(grid, siblings, covered, {key, &stored});
                return false;
            });
            for (bool b : covered) EXPECT_EQ(b, c.covered) << c.name;
        }
    }
}

// Real siblings, some covered by one disc and some by another: with or without
// a likely cover, each child's answer is the single search's.
TEST(CoverageTest, SiblingsAgreeWithTheSingleSearchWhateverRecordIsTriedFirst) {
    // The parent's children are three corner children and the middle child, each tested against
    // one or two discs. Each case lists the expected coverage per child in child-index order.
    const TriangleNode parent = RootNode({2.1, 2.1, 0.5}, {3.9, 2.1, 0.5}, {2.1, 3.9, 0.5});
    TriangleNode children[4];
    SplitTriangle(parent, children);
    struct Case {
        std::vector<CellRecord> records;
        bool covered[4];
    };
    const std::vector<Case> cases = {
        {{Disc({2.4, 2.4, 0.5}, 0.7)}, {true, false, false, false}},
        {{Disc({2.4, 2.4, 0.5}, 0.7), Disc({3.3, 2.4, 0.5}, 0.7)}, {true, true, false, false}},
        {{Disc({2.7, 2.7, 0.5}, 1.0), Disc({2.4, 3.3, 0.5}, 0.7)}, {true, false, true, true}},
        {{Disc({2.7, 2.7, 0.5}, 1.6)}, {true, true, true, true}},
        // The large disc lies outside every child's cells.
        {{Disc({5.5, 5.5, 0.5}, 6.0), Disc({2.4, 2.4, 0.5}, 0.7)}, {true, false, false, false}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        NeighbourGrid grid;
        FillGrid(grid, {});
        std::vector<CellKey> keys;
        for (const CellRecord& r : cases[c].records) {
            CellKey key;
            ASSERT_TRUE(grid.CellOfPoint(r.position, key));
            const GatheredRecord stored = grid.Append(key, r, Matrix3x4());
            EXPECT_TRUE(stored.key == key);
            EXPECT_EQ(stored.record->position, r.position);
            keys.push_back(key);
        }
        // A later append may move stored records: take them once all are in.
        std::vector<GatheredRecord> likely{{}};
        for (const CellKey& key : keys)
            grid.VisitCell(key, [&](const GridRecord& r, const RecordHandle&) {
                likely.push_back({key, &r});
                return false;
            });
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(IsTriangleCovered(grid, children[k]), cases[c].covered[k])
                << c << " child " << k;
        for (const GatheredRecord& first : likely) {
            bool covered[4];
            CoveredChildren(grid, children, covered, first);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(covered[k], cases[c].covered[k]) << c << " child " << k;
        }
    }
}

// A root of the picked kind is expanded from the mesh; split, it becomes a
// lasting node of the area when textures may read the children's parent.
TEST(WeightLevelsTest, PickedRootIsExpandedFromTheMeshAndSplitUnderALastingParent) {
    // Triangle 0 has area 8 and triangle 1 has area 0.5, so the total is 8.5. Picking root 0 must
    // expand it from the mesh into a full node with its corners, weight 8, root index 0 and no
    // parent.
    const DistributionLibrary::Mesh mesh =
        MeshOf({{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}}, {{{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}}});
    RootTriangles roots;
    AddAllRoots(mesh, roots);
    for (bool recycle : {false, true}) {
        DartArea area;
        FillGrid(area.grid, {});
        area.roots = &roots;
        area.recycleNodes = recycle;
        area.generator.seed(3);
        BuildWeightLevels({NodeRef::Root(0), NodeRef::Root(1)}, area);
        EXPECT_EQ(area.totalWeight, 8.5) << recycle;
        NodePick pick;
        // Root 0 holds 8 of the 8.5: a few picks find it.
        for (int i = 0; i < 50 && pick.ref != NodeRef::Root(0); ++i)
            ASSERT_TRUE(PickTriangle(area, pick));
        ASSERT_TRUE(pick.ref == NodeRef::Root(0));
        EXPECT_EQ(pick.node->p1, Point3D(4, 0, 0));
        EXPECT_EQ(pick.node->weight, 8.0);
        EXPECT_EQ(pick.node->root, 0);
        EXPECT_EQ(pick.node->parent, nullptr);
        std::vector<int32_t> maskTriangles;
        FunctionTexture mask([&](int32_t triangle, float, float) {
            maskTriangles.push_back(triangle);
            return 1.0f;
        });
        // The mask is passed only when nodes are not recycled. With it, the picked root is kept as
        // a lasting node ahead of its four children, and the mask is read 12 times, three corners
        // for each of four children, all on triangle 0. With recycling and no mask, only the four
        // children are owned.
        RefineTriangle(area, pick, recycle ? nullptr : &mask, 0.0);
        // The mask is 1 everywhere and the children's areas sum to 8, so the total stays at 8.5.
        EXPECT_NEAR(area.totalWeight, 8.5, 1e-12) << recycle;
        if (recycle) {
            EXPECT_EQ(area.ownedNodes.size(), 4u);
            continue;
        }
        ASSERT_EQ(area.ownedNodes.size(), 5u);
        const TriangleNode& lasting = area.ownedNodes[0];
        EXPECT_EQ(lasting.p2, Point3D(0, 4, 0));
        EXPECT_EQ(lasting.root, 0);
        EXPECT_EQ(maskTriangles, std::vector<int32_t>(12, 0));
        for (size_t k = 1; k < 5; ++k) {
            const TriangleNode& child = area.ownedNodes[k];
            EXPECT_EQ(child.parent, &lasting) << k;
            double u = 0.25, v = 0.25;
            const Point3D inChild = At(child, u, v);
            ToRootCoordinates(child, u, v);
            ExpectNear(At(lasting, u, v), inChild);
        }
    }
}

// The full node a kept reference names.
const TriangleNode& Resolve(NodeRef ref, const RootTriangles& roots, TriangleNode& scratch) {
    // A root reference carries only a triangle index; it is expanded into scratch, and the
    // returned reference is good until scratch is reused.
    if (!ref.IsRoot()) return *ref.node();
    roots.Expand(ref.triangle(), scratch);
    return scratch;
}

// With a threshold of 1.5, triangle 0 (extent 8) splits three times into 64 leaves of extent 1 and
// area 0.5. Leaves whose corners all fall inside the disc at (1, 1) with radius 1.5 are dropped.
// Triangle 2, of extent 1 and area 0.5, is kept as an unexpanded root. The NaN triangle appears
// nowhere: kept starts with root 2.
TEST(PresplitTest, KeepsUncoveredNodesBelowTheThresholdWithTheirTotalWeight) {
    NeighbourGrid grid;
    FillGrid(grid, {Disc({1.0, 1.0, 0.0}, 1.5)}, 8);
    DistributionLibrary::Mesh mesh = MeshOf({{{{0, 0, 0}, {8, 0, 0}, {0, 8, 0}}},
                                             {{{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}}},
                                             {{{6, 6, 0}, {7, 6, 0}, {6, 7, 0}}},
                                             {{{5, 6, 0}, {6, 6, 0}, {5, 7, 0}}},
                                             {{{4, 6, 0}, {5, 6, 0}, {4, 7, 0}}}});
    // These two triangles fail Qualifies, so AddAllRoots never adds them.
    mesh.triangles[3].enabled = false;
    mesh.triangles[4].vertex[2] = 99;
    RootTriangles roots;
    AddAllRoots(mesh, roots);
    for (bool parallel : {false, true}) {
        NodeArena nodes;
        std::vector<NodeRef> kept;
        const double total = PresplitTriangles(1.5, grid, nullptr, roots, parallel, nodes, kept);
        double sum = 0;
        TriangleNode scratch;
        for (const NodeRef ref : kept) {
            const TriangleNode& n = Resolve(ref, roots, scratch);
            const double extent =
                std::max({std::fabs(n.p1.x - n.p0.x), std::fabs(n.p2.x - n.p0.x),
                          std::fabs(n.p1.y - n.p0.y), std::fabs(n.p2.y - n.p0.y)});
            EXPECT_LT(extent, 1.5);
            EXPECT_FALSE(IsTriangleCovered(grid, n));
            sum += n.weight;
        }
        // The returned total must equal exactly the sum of the kept weights, in both serial and
        // parallel runs.
        EXPECT_EQ(total, sum);
        // The small triangle is kept whole, first; the large one's 64 leaves of
        // area 0.5, less those under the disc, follow. The disabled triangle
        // and the one naming a missing vertex are no roots.
        ASSERT_FALSE(kept.empty());
        EXPECT_TRUE(kept[0] == NodeRef::Root(2)) << parallel;
        for (size_t i = 1; i < kept.size(); ++i) EXPECT_FALSE(kept[i].IsRoot()) << parallel;
        EXPECT_LT(kept.size(), 65u);
        EXPECT_GT(kept.size(), 51u);
        EXPECT_NEAR(total, 0.5 + 0.5 * (kept.size() - 1), 1e-9);
        // The split root is the first full node, its four children next.
        ASSERT_GT(nodes.size(), 5u);
        // A child index of −1 marks the split root, which is no node's child.
        EXPECT_EQ(nodes[0].child, -1);
        EXPECT_EQ(nodes[0].p1, Point3D(8, 0, 0));
        for (size_t k = 1; k < 5; ++k) EXPECT_EQ(nodes[k].parent, &nodes[0]);
    }
}

// Threshold 3 splits the extent-4 root once into children of extent 2. Unlike RefineTriangle,
// presplitting keeps children the zero mask weighs at 0: four are kept, five nodes are stored
// counting the root, and the total is 0.
TEST(PresplitTest, MaskWeightsChildrenAndKeepsZeroWeightChildren) {
    NeighbourGrid grid;
    FillGrid(grid, {}, 8);
    FunctionTexture zero = ConstantTexture(0.0f);
    const DistributionLibrary::Mesh mesh = MeshOf({{{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}}});
    RootTriangles roots;
    AddAllRoots(mesh, roots);
    NodeArena nodes;
    std::vector<NodeRef> kept;
    EXPECT_EQ(PresplitTriangles(3.0, grid, &zero, roots, false, nodes, kept), 0.0);
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(nodes.size(), 5u);
}

// The last argument is a node budget. A triangle of extent 1e6 against a threshold of 1 needs
// about 20 levels of splitting, far beyond 10000 nodes, so PresplitTriangles throws
// std::bad_alloc. The arena then holds no more than the root and the budget.
TEST(PresplitTest, SplittingWithoutEndIsStoppedAsOutOfMemory) {
    // A node far larger than the grid it was meant for, as a damaged box
    // gives: it would need billions of splits.
    NeighbourGrid grid;
    FillGrid(grid, {}, 2);
    const DistributionLibrary::Mesh mesh = MeshOf({{{{0, 0, 0}, {1e6, 0, 0}, {0, 1e6, 0}}}});
    RootTriangles roots;
    AddAllRoots(mesh, roots);
    NodeArena nodes;
    std::vector<NodeRef> kept;
    EXPECT_THROW(PresplitTriangles(1.0, grid, nullptr, roots, false, nodes, kept, 10000),
                 std::bad_alloc);
    // The split root and at most the budget of children.
    EXPECT_LE(nodes.size(), 10001u);
}
