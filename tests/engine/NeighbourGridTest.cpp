#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/NeighbourGrid.h"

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

namespace {

// Scattered records over a 40 x 40 x 40 grid of cell size 1, with small and
// large cover radii: hundreds of cells, so a hash of cells must grow often.
std::vector<CellRecord> ScatteredRecords(int count, uint32_t seed) {
    std::vector<CellRecord> records;
    uint32_t state = seed;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    for (int i = 0; i < count; ++i) {
        CellRecord r;
        r.model = i;
        r.position = {40.0 * next(), 40.0 * next(), 40.0 * next()};
        r.coverRadius = i % 7 == 0 ? 2.5 : 0.1 + 0.5 * next();
        records.push_back(r);
    }
    return records;
}

void AppendAll(NeighbourGrid& grid, const std::vector<CellRecord>& records) {
    for (const CellRecord& r : records) {
        CellKey key;
        ASSERT_TRUE(grid.CellOfPoint(r.position, key));
        grid.Append(key, r, TransformOf(r));
    }
}

// Cover radii (which tell the records apart) seen in cell order.
std::vector<double> Radii(const NeighbourGrid& grid) {
    std::vector<double> radii;
    const int64_t lo[3] = {-5, -5, -5}, hi[3] = {50, 50, 50};
    grid.VisitBlock(lo, hi, [&](const CellKey&, const GridRecord& r, const RecordHandle&) {
        radii.push_back(r.coverRadius);
        return false;
    });
    return radii;
}

}  // namespace

TEST(NeighbourGridTest, HashedCellsShowWhatTheFlatTableShows) {
    const std::vector<CellRecord> records = ScatteredRecords(3000, 7);
    NeighbourGrid flat, hashed, withoutBits, huge;
    flat.Reset({0, 0, 0}, 1.0, 40, 40, 40, 64000);
    // With a bit per cell that tells empty cells; without, every lookup
    // probes the hash (too small a budget, or too many cells).
    hashed.Reset({0, 0, 0}, 1.0, 40, 40, 40, 1000);
    withoutBits.Reset({0, 0, 0}, 1.0, 40, 40, 40, 1);
    huge.Reset({0, 0, 0}, 1.0, 4000, 4000, 4000);
    for (NeighbourGrid* grid : {&flat, &hashed, &withoutBits, &huge}) AppendAll(*grid, records);
    const std::vector<double> expected = Radii(flat);
    ASSERT_EQ(expected.size(), records.size());
    for (const NeighbourGrid* grid : {&hashed, &withoutBits, &huge}) {
        EXPECT_EQ(Radii(*grid), expected);
        EXPECT_EQ(grid->OwnKeys(), flat.OwnKeys());
    }
    EXPECT_GT(flat.OwnKeys().size(), 2000u);
}

// The finer index is made at the first search that may use it; records
// appended before and after, own or the base's, must all be found when their
// cover disc reaches the box searched.
TEST(NeighbourGridTest, FinerIndexFindsEveryRecordWithinReachBeforeAndAfterItIsMade) {
    const std::vector<CellRecord> records = ScatteredRecords(4000, 11);
    const auto part = [&](size_t from, size_t to) {
        return std::vector<CellRecord>(records.begin() + from, records.begin() + to);
    };
    for (uint64_t limit : {uint64_t(64000), uint64_t(1)}) {
        NeighbourGrid base;
        base.Reset({0, 0, 0}, 1.0, 40, 40, 40, limit);
        AppendAll(base, part(0, 1000));
        NeighbourGrid grid;
        grid.ShareBase(&base);
        AppendAll(grid, part(1000, 2000));
        const auto check = [&](size_t known) {
            // Boxes about a cell wide; the reach is the largest cover radius,
            // and a finer part is a quarter cell.
            for (int q = 0; q < 40; ++q) {
                const Point3D lo{0.9 * q, 37.0 - 0.85 * q, 3.0 + 0.8 * q};
                const Point3D hi = lo + Point3D{0.7, 0.4, 0.5};
                std::vector<Point3D> seen;
                const auto visit = [&](const CellKey& key, const GridRecord& r) {
                    CellKey expected;
                    EXPECT_TRUE(grid.CellOfPoint(r.position, expected));
                    EXPECT_TRUE(key == expected);
                    seen.push_back(r.position);
                    return false;
                };
                ASSERT_TRUE(grid.VisitNearBox(lo, hi, 2.5, 20000, visit));
                for (size_t i = 0; i < known; ++i) {
                    const Point3D& p = records[i].position;
                    const double dx = std::max({lo.x - p.x, 0.0, p.x - hi.x});
                    const double dy = std::max({lo.y - p.y, 0.0, p.y - hi.y});
                    const double dz = std::max({lo.z - p.z, 0.0, p.z - hi.z});
                    const double R = records[i].coverRadius;
                    if (dx * dx + dy * dy + dz * dz > R * R) continue;
                    EXPECT_NE(std::find(seen.begin(), seen.end(), p), seen.end())
                        << "record " << i << " query " << q << " limit " << limit;
                }
            }
        };
        check(2000);
        AppendAll(base, part(2000, 3000));
        AppendAll(grid, part(3000, 4000));
        check(records.size());
        // Too many finer parts for the caller's budget: nothing is visited.
        int visits = 0;
        EXPECT_FALSE(
            grid.VisitNearBox({1, 1, 1}, {9, 9, 9}, 0.8, 1000,
                              [&](const CellKey&, const GridRecord&) { return ++visits, false; }));
        EXPECT_EQ(visits, 0);
    }
}

// 2^22 cells per axis make 2^66 in all, more than a cell number can count:
// cells whose numbers would wrap onto each other must stay apart.
TEST(NeighbourGridTest, GridOfMoreCellsThanACellNumberCountsKeepsCellsApart) {
    NeighbourGrid grid;
    const int32_t n = int32_t(1) << 22;
    grid.Reset({0, 0, 0}, 1.0, n, n, n);
    CellRecord record;
    record.position = {0.5, 0.5, 1.5};
    record.coverRadius = 0.25;
    const CellKey near{0, 0, 1}, wrapped{int32_t(1) << 20, 0, 1}, last{n - 1, n - 1, n - 1};
    grid.Append(near, record, TransformOf(record));
    record.coverRadius = 0.5;
    grid.Append(last, record, TransformOf(record));
    std::vector<double> seen;
    for (const CellKey& key : {near, wrapped, last})
        grid.VisitCell(key, [&](const GridRecord& r, const RecordHandle&) {
            seen.push_back(r.coverRadius);
            return false;
        });
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5}));
    CellKey key;
    EXPECT_TRUE(grid.CellOfPoint({0.5, 0.5, 1.5}, key));
    EXPECT_EQ(key, near);
}
