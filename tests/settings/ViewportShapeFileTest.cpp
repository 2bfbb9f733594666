/*
 * Tests ReadViewportShape on small text files written into a TempFolder, checking the vertices and
 * segments it leaves in PluginConfig::viewportShape. Lines starting with "v" add a vertex only
 * when all three numbers parse as finite values. Lines starting with "l" add a segment from their
 * first two 1-based indices, turned into 0-based pairs, and only when both name vertices that
 * exist in the finished file. Every other line is skipped, and a missing file is not an error.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TestFiles.h"
#include "settings/ViewportShapeFile.h"

namespace Cobblane {
namespace {

using Segments = std::vector<std::pair<int32_t, int32_t>>;

// One input file: its full text, the number of vertices expected, and the 0-based index pairs
// expected, in file order.
struct ShapeCase {
    const char* label;
    std::string content;
    size_t vertexCount;
    Segments segments;
};

TEST(ViewportShapeFile, ReadsVertexAndSegmentLinesAndPassesOverTheRest) {
    // Worked from the rows: "l 2 1" gives {1, 0}, so a segment keeps its direction. The indented "
    // v 9 9 9" is not counted, and vt and vn lines are not vertices, so only two remain. In the
    // dropped-segment row, "l 0 5" and "l 2 3" each name an index outside 1..2, and only "l 1 2"
    // survives.
    const ShapeCase cases[] = {
        {"two vertices and a segment", "v 0 0 0\nv 1 2 3\nl 1 2\n", 2, {{0, 1}}},
        {"carriage returns and no final line feed", "v 0 0 0\r\nv 1 0 0\r\nl 2 1", 2, {{1, 0}}},
        {"blank before the letter, other records and comments",
         "  v 9 9 9\n# comment\nvt 0.5 0.5\nvn 0 0 1\nf 1 2 3\n\nv 1 1 1\nv 2 2 2\n",
         2,
         {}},
        {"a segment with three numbers keeps the first two",
         "v 0 0 0\nv 1 1 1\nv 2 2 2\nl 1 2 3\n",
         3,
         {{0, 1}}},
        {"a segment may name vertices that come later", "l 1 2\nv 0 0 0\nv 1 1 1\n", 2, {{0, 1}}},
        {"segments naming missing vertices are dropped",
         "v 0 0 0\nv 1 1 1\nl 0 5\nl 2 3\nl 1 2\n",
         2,
         {{0, 1}}},
        {"short, doubly signed or non-finite vertex lines are passed over",
         "v 1 2\nv --1 2 3\nv nan 1 2\nv 1e999 0 0\nv -1.5e2 +2 .5\n",
         1,
         {}},
        {"the most negative index does not overflow", "v 0 0 0\nl -2147483648 1\n", 1, {}},
    };
    // SCOPED_TRACE attaches the row's label to any failure inside the loop body. Each row gets a
    // new folder and a new config, so no state carries over between rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        folder.Write("shape.txt", c.content);
        PluginConfig config;
        // The reader returns true for every row here, including rows whose lines were all skipped.
        EXPECT_TRUE(ReadViewportShape(config, folder.Windows("shape.txt")));
        EXPECT_EQ(config.viewportShape.vertices.size(), c.vertexCount);
        EXPECT_EQ(config.viewportShape.segments, c.segments);
    }
}

TEST(ViewportShapeFile, VertexValuesAreParsedWhateverTheirNotation) {
    TempFolder folder;
    folder.Write("shape.txt", "v -1.5e2 +2 .5\nv\t3\t4\t5\n");
    PluginConfig config;
    ReadViewportShape(config, folder.Windows("shape.txt"));
    ASSERT_EQ(config.viewportShape.vertices.size(), 2u);
    EXPECT_EQ(config.viewportShape.vertices[0], Point3(-150.0f, 2.0f, 0.5f));
    EXPECT_EQ(config.viewportShape.vertices[1], Point3(3.0f, 4.0f, 5.0f));
}

// A missing file still returns true and leaves both lists empty, so a caller cannot tell it apart
// from an empty file by the result.
TEST(ViewportShapeFile, MissingFileLeavesTheShapeEmptyAndSucceeds) {
    TempFolder folder;
    PluginConfig config;
    EXPECT_TRUE(ReadViewportShape(config, folder.Windows("none.txt")));
    EXPECT_TRUE(config.viewportShape.vertices.empty());
    EXPECT_TRUE(config.viewportShape.segments.empty());
}

}  // namespace
}  // namespace Cobblane
