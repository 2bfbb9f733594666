#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Mesh.h"
#include "engine/TriangleLevels.h"

using namespace DistributionLibrary;

namespace {

// What a pick chose, comparable across runs whose nodes lie elsewhere.
struct Chosen {
    Point3D p0, p1, p2;
    double weight;
    size_t level, slot;

    bool operator==(const Chosen& b) const {
        return p0 == b.p0 && p1 == b.p1 && p2 == b.p2 && weight == b.weight && level == b.level &&
               slot == b.slot;
    }
};

// When the pass looks ahead: as a dart does, after a pick and before the
// picked node leaves or is refined (the guess must then follow the change),
// or just before the next pick.
enum class LookAhead { Never, SlotAfterEachPick, NodeAfterEachPick, BeforeAndAfterEachPick };

// A pass over triangles of many sizes (so over many levels), half of them
// roots read from a mesh: every third pick is refined (its children join the
// levels), the others leave.
std::vector<Chosen> Pass(LookAhead mode) {
    DistributionLibrary::Mesh mesh;
    std::vector<TriangleNode> storage;
    storage.reserve(1000);
    std::vector<NodeRef> nodes;
    RootTriangles roots;
    for (int i = 0; i < 2000; ++i) {
        const double size = 0.05 + (i * 7919 % 997) / 100.0;
        TriangleNode n;
        n.p0 = {i * 12.0, 0, 0};
        n.p1 = {i * 12.0 + size, 0, 0};
        n.p2 = {i * 12.0, size, 0};
        n.weight = TriangleArea(n.p0, n.p1, n.p2);
        n.root = i;
        const int32_t first = static_cast<int32_t>(mesh.vertices.size());
        for (const Point3D& c : {n.p0, n.p1, n.p2}) mesh.vertices.emplace_back(c.x, c.y, c.z);
        mesh.triangles.emplace_back(first, first + 1, first + 2);
        mesh.triangles.back().area = n.weight;
        if (i % 2 == 0) {
            storage.push_back(n);
            nodes.push_back(NodeRef::Node(&storage.back()));
        } else {
            nodes.push_back(NodeRef::Root(i));
        }
    }
    roots.Reset(&mesh);
    for (int i = 1; i < 2000; i += 2) roots.Add(i, mesh.triangles[static_cast<size_t>(i)].area);
    DartArea area;
    area.roots = &roots;
    area.grid.Reset({0, 0, 0}, 1.0, 4, 4, 4);
    area.generator.seed(17);
    BuildWeightLevels(nodes, area);
    std::vector<Chosen> chosen;
    for (int k = 0; k < 6000; ++k) {
        if (mode == LookAhead::BeforeAndAfterEachPick) area.lookAhead.Fetch(area, k % 2 == 0);
        NodePick pick;
        if (!PickTriangle(area, pick)) break;
        const TriangleNode& n = *pick.node;
        chosen.push_back({n.p0, n.p1, n.p2, n.weight, pick.level, pick.slot});
        if (mode != LookAhead::Never)
            area.lookAhead.Fetch(area, mode != LookAhead::SlotAfterEachPick);
        if (k % 3 == 0)
            RefineTriangle(area, pick, nullptr, 0.0);
        else
            LeaveLevel(area, pick);
    }
    return chosen;
}

}  // namespace

// Fetching ahead draws nothing and changes no choice: the guess it keeps
// while nodes leave and join the levels must never steer a pick elsewhere.
TEST(PickLookAheadTest, LookingAheadNeverChangesAPick) {
    const std::vector<Chosen> plain = Pass(LookAhead::Never);
    ASSERT_EQ(plain.size(), 6000u);
    size_t levels = 0;
    for (const Chosen& c : plain) levels = std::max(levels, c.level + 1);
    EXPECT_GT(levels, 5u);
    const struct {
        const char* name;
        LookAhead mode;
    } cases[] = {{"slot after each pick", LookAhead::SlotAfterEachPick},
                 {"node after each pick", LookAhead::NodeAfterEachPick},
                 {"before and after each pick", LookAhead::BeforeAndAfterEachPick}};
    for (const auto& c : cases) {
        const std::vector<Chosen> ahead = Pass(c.mode);
        ASSERT_EQ(ahead.size(), plain.size()) << c.name;
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_TRUE(ahead[i] == plain[i]) << c.name << ", pick " << i;
    }
}
