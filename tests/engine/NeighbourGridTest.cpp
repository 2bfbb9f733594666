#include <gtest/gtest.h>

#include <vector>

#include "NeighbourGrid.h"

using namespace DistributionLibrary;

namespace {

struct Seen {
    CellKey key;
    Point3D position;
    double outerReach, distance, coverRadius;
    int32_t model;
    double transformX;

    bool operator==(const Seen& b) const {
        return key == b.key && position == b.position && outerReach == b.outerReach &&
               distance == b.distance && coverRadius == b.coverRadius && model == b.model &&
               transformX == b.transformX;
    }
};

// Records of a 20 x 20 x 20 grid of cell size 1: crowded cells (more records
// than a cell keeps in place), lone ones and one on the grid's far corner.
std::vector<CellRecord> Records() {
    std::vector<CellRecord> records;
    int32_t model = 0;
    const auto add = [&](const Point3D& at) {
        CellRecord r;
        r.placed = model % 2 == 0;
        r.model = model++;
        r.scale = 1.0 + model;
        r.distance = 0.25 * model;
        r.position = at;
        r.outerReach = 0.5 + model;
        r.coverRadius = 0.75 + model;
        records.push_back(r);
    };
    for (int i = 0; i < 7; ++i) add({5.1 + 0.1 * i, 5.5, 5.5});
    add({6.5, 5.5, 5.5});
    add({4.5, 4.5, 4.5});
    for (int i = 0; i < 3; ++i) add({6.2, 6.3 + 0.2 * i, 4.9});
    add({19.9, 19.9, 19.9});
    add({5.4, 5.5, 5.6});  // the crowded cell again, after other cells
    return records;
}

Matrix3x4 TransformOf(const CellRecord& r) {
    Matrix3x4 m;
    m.m[0][0] = 100.0 + r.model;
    m.setRow(3, r.position);
    return m;
}

void Fill(NeighbourGrid& grid, uint64_t flatCellLimit) {
    grid.Reset({0, 0, 0}, 1.0, 20, 20, 20, flatCellLimit);
    for (const CellRecord& r : Records()) {
        CellKey key;
        ASSERT_TRUE(grid.CellOfPoint(r.position, key));
        grid.Append(key, r, TransformOf(r));
    }
}

// Everything the grid's queries show of its records, in the order shown.
std::vector<Seen> Everything(const NeighbourGrid& grid) {
    std::vector<Seen> seen;
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t z = 0; z < 20; ++z) {
                const CellKey key{x, y, z};
                grid.VisitCell(key, [&](const GridRecord& r, const RecordHandle& h) {
                    seen.push_back({key, r.position, r.outerReach, r.distance, r.coverRadius,
                                    h.model(), h.transform().m[0][0]});
                    return false;
                });
            }
    return seen;
}

}  // namespace

// 8000 cells: a flat table of cells or a hash, as the limit allows. Both must
// show the same records in the same order.
TEST(NeighbourGridTest, EveryCellLayoutShowsTheSameRecordsInInsertionOrder) {
    NeighbourGrid direct;
    Fill(direct, 8000);
    const std::vector<Seen> expected = Everything(direct);
    ASSERT_EQ(expected.size(), Records().size());
    // The crowded cell lists its records as appended, the late one last.
    EXPECT_EQ(expected[1].model, 0);
    EXPECT_EQ(expected[8].model, 13);

    for (uint64_t limit : {uint64_t(8000), uint64_t(7999), uint64_t(1)}) {
        NeighbourGrid grid;
        Fill(grid, limit);
        EXPECT_EQ(Everything(grid), expected) << limit;
        EXPECT_EQ(grid.OwnRecordCount(), expected.size()) << limit;

        std::vector<CellRecord> full;
        for (const CellKey& key : grid.OwnKeys())
            grid.VisitOwnCell(key, [&](const CellRecord& r) { full.push_back(r); });
        ASSERT_EQ(full.size(), expected.size()) << limit;
        for (const CellRecord& r : full) {
            EXPECT_EQ(r.placed, r.model % 2 == 0);
            EXPECT_EQ(r.scale, 2.0 + r.model);
            EXPECT_EQ(r.transform->m[0][0], 100.0 + r.model);
        }

        // A grid sharing this one as its base shows the base's records first.
        NeighbourGrid shared;
        shared.ShareBase(&grid);
        CellRecord extra = Records()[0];
        extra.model = 99;
        shared.Append({5, 5, 5}, extra, TransformOf(extra));
        std::vector<int32_t> models;
        shared.VisitCell({5, 5, 5}, [&](const GridRecord&, const RecordHandle& h) {
            models.push_back(h.model());
            return false;
        });
        EXPECT_EQ(models, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 13, 99})) << limit;
    }
}

TEST(NeighbourGridTest, EmptyCellsAndCellsOutsideShowNothing) {
    for (uint64_t limit : {uint64_t(8000), uint64_t(1)}) {
        NeighbourGrid grid;
        grid.Reset({0, 0, 0}, 1.0, 20, 20, 20, limit);
        int visits = 0;
        const auto count = [&](const GridRecord&, const RecordHandle&) { return ++visits, false; };
        grid.VisitCell({3, 3, 3}, count);
        grid.PrefetchAround({0, 0, 0});
        Fill(grid, limit);
        grid.PrefetchAround({19, 19, 19});
        grid.PrefetchAround({0, 0, 0});
        grid.VisitCell({3, 3, 3}, count);
        grid.VisitCell({-1, 5, 5}, count);
        grid.VisitCell({5, 5, 20}, count);
        EXPECT_EQ(visits, 0) << limit;
    }
}
