/*
 * Checks SampleGrid through table cases covering its cell counts, its point-to-cell mapping,
 * insertion and clearing. Setup sizes the grid from a cell size and two corners. CellOf maps a
 * point to a cell key, and Insert files an entry under the cell of its point. ClearVisited resets
 * the cells' visited flags, and Clear resets the grid. The tests read the grid's public fields
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "object/SampleGrid.h"

using namespace Cobblane;
using DistributionLibrary::CellKey;
using DistributionLibrary::Point3D;

namespace {

TEST(SampleGridTest, CellCountsTable) {
    struct Case {
        const char* name;
        double size;
        Point3D lo, hi;
        int32_t nx, ny, nz;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each count is the extent divided by the size, rounded down, plus one: an extent of 10 at
    // size 3 gives 3 + 1 = 4, and a flat axis still gets one cell. Corners given in either order
    // give the same counts. The x count clamps to the int32 maximum, and an unusable size leaves
    // every count at 0.
    const Case cases[] = {
        {"flat ground plane", 1.0, {0, 0, 0}, {10, 4, 0}, 11, 5, 1},
        {"extent not a multiple", 3.0, {0, 0, 0}, {10, 10, 10}, 4, 4, 4},
        {"bounds given the wrong way round", 2.0, {4, 4, 4}, {0, 0, 0}, 3, 3, 3},
        {"tiny cells over a huge box stay within int32", 1e-9, {0, 0, 0}, {1e9, 1, 0},
         std::numeric_limits<int32_t>::max(), 1000000000, 1},
        {"size 0 is unusable", 0.0, {0, 0, 0}, {1, 1, 1}, 0, 0, 0},
        {"negative size is unusable", -1.0, {0, 0, 0}, {1, 1, 1}, 0, 0, 0},
        {"size not a number is unusable", nan, {0, 0, 0}, {1, 1, 1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SampleGrid grid;
        // Setup returns true even for an unusable size; the zero counts, not the result, are what
        // mark it.
        EXPECT_TRUE(grid.Setup(c.size, c.lo, c.hi)) << c.name;
        EXPECT_EQ(grid.nx, c.nx) << c.name;
        EXPECT_EQ(grid.ny, c.ny) << c.name;
        EXPECT_EQ(grid.nz, c.nz) << c.name;
    }
}

TEST(SampleGridTest, CellOfTable) {
    SampleGrid grid;
    // Cells of size 2 over 0..10 give 6 cells on x and on y, and one flat cell on z.
    grid.Setup(2.0, {0, 0, 0}, {10, 10, 0});
    struct Case {
        const char* name;
        Point3D p;
        bool found;
        CellKey key;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The point (3.5, 7.9) falls in cell (1, 3), since 3.5 / 2 and 7.9 / 2 round down to 1 and 3.
    // A point on the maximum face at 10 maps to cell 5, the last of the 6. A tiny negative offset
    // is absorbed but -1e-3 is not, and non-finite coordinates never map to a cell.
    const Case cases[] = {
        {"origin", {0, 0, 0}, true, {0, 0, 0}},
        {"inside", {3.5, 7.9, 0}, true, {1, 3, 0}},
        {"on the maximum face of a whole multiple", {10, 10, 0}, true, {5, 5, 0}},
        {"just below the minimum, within slack", {-5e-7, 0, 0}, true, {0, 0, 0}},
        {"below the minimum", {-1e-3, 0, 0}, false, {}},
        {"above the maximum", {10.01, 0, 0}, false, {}},
        {"above a flat box", {1, 1, 0.5}, false, {}},
        {"not a number", {nan, 1, 0}, false, {}},
        {"infinite", {1, inf, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // Filled with -9 so that a key left untouched cannot pass for a real one. It is compared
        // only when a cell is found.
        CellKey key{-9, -9, -9};
        EXPECT_EQ(grid.CellOf(c.p, key), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
    // Insert uses the same mapping as CellOf, so a point on the maximum corner is accepted and a
    // point beyond it is refused.
    EXPECT_TRUE(grid.Insert({10, 10, 0}, {7, 3}));
    ASSERT_EQ(grid.cells.size(), 1u);
    EXPECT_EQ(grid.cells.begin()->second.entries.front(), (SampleGrid::Entry{7, 3}));
    EXPECT_FALSE(grid.Insert({11, 10, 0}, {7, 4}));
}

TEST(SampleGridTest, ClearKeepsTheCountsAndMakesTheGridUnusable) {
    SampleGrid grid;
    grid.Setup(1.0, {0, 0, 0}, {3, 3, 3});
    grid.Insert({1, 1, 1}, {1, 0});
    // The flag is set by hand, since no call in these tests marks a cell visited.
    grid.cells.begin()->second.visited = true;
    grid.ClearVisited();
    EXPECT_FALSE(grid.cells.begin()->second.visited);
    grid.Clear();
    EXPECT_TRUE(grid.cells.empty());
    EXPECT_EQ(grid.cellSize, 0.0);
    EXPECT_EQ(grid.maximum, Point3D());
    // Clear leaves the cell counts as they were (4, from an extent of 3 at size 1). The cell size
    // of 0 it leaves behind makes every later CellOf and Insert fail.
    EXPECT_EQ(grid.nx, 4);
    CellKey key;
    EXPECT_FALSE(grid.CellOf({0, 0, 0}, key));
    EXPECT_FALSE(grid.Insert({0, 0, 0}, {1, 0}));
}

}  // namespace
