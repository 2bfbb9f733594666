/*
 * Tests ReadDefaultsFile, which reads a defaults XML file into PluginConfig's groupDefaults. Each
 * case writes its content, or no file, into a fresh TempFolder. It reads the file into a new
 * PluginConfig, then checks the return value and the fields through a per-case lambda. A
 * default-constructed GroupDefaults serves as the reference for "field kept": out-of-range,
 * non-finite, hex and unparsable values must leave the field at its built-in value. Element names
 * match in any case, while text keywords must match exactly, blanks included.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestFiles.h"
#include "settings/DefaultsFile.h"

namespace Cobblane {
namespace {

// A null content means no file is written. check receives the groupDefaults after the read.
struct DefaultsCase {
    const char* label;
    const char* content;  // null: no file
    bool ok;
    std::function<void(const GroupDefaults&)> check;
};

TEST(DefaultsFile, ReadsKeywordsCaseInsensitivelyAndStopsAtTheFirstUnknownElement) {
    // The built-in values; the lambdas capture this by reference to show that a rejected input
    // left a field unchanged.
    const GroupDefaults builtIn;
    const DefaultsCase cases[] = {
        {"every element, names in any case",
         "<Defaults><MinScale>0.5</MinScale><maxscale>2.25</maxscale><mindistance>3</mindistance>"
         "<MAXDISTANCE>4.5</MAXDISTANCE><limit>1200</limit><randomseed>-7</randomseed>"
         "<modelorientation type=\"Direction\" dir=\"[0, 1, 0]\" variance=\"[0.25, 0.5]\"/>"
         "<clash>Convex</clash><threads>single</threads></Defaults>",
         true,
         [](const GroupDefaults& d) {
             EXPECT_EQ(d.minScale, 0.5);
             EXPECT_EQ(d.maxScale, 2.25);
             EXPECT_EQ(d.minDistance, 3.0);
             EXPECT_EQ(d.maxDistance, 4.5);
             EXPECT_TRUE(d.useLimit);
             EXPECT_EQ(d.limit, 1200);
             EXPECT_EQ(d.seed, -7);
             EXPECT_FALSE(d.randomOrientation);
             // dir "[0, 1, 0]" is read as three floats. A "Direction" type switches
             // randomOrientation off.
             EXPECT_EQ(d.direction, (std::array<float, 3>{0, 1, 0}));
             EXPECT_EQ(d.varianceLeft, 0.25);
             EXPECT_EQ(d.varianceRight, 0.5);
             EXPECT_TRUE(d.convexHull);
             EXPECT_FALSE(d.multithread);
         }},
        {"declaration first: the next element is the root whatever its name",
         "<?xml "
         "version=\"1.0\"?>\n<settings><minscale>0.75</minscale><threads>MultiThread</threads></"
         "settings>",
         true,
         [](const GroupDefaults& d) {
             EXPECT_EQ(d.minScale, 0.75);
             EXPECT_TRUE(d.multithread);
         }},
        {"limit text that is no number: limit switched on, value kept",
         "<defaults><limit>many</limit></defaults>", true,
         [&builtIn](const GroupDefaults& d) {
             // "many" is no number, yet the limit element still switches useLimit on; the value
             // stays at the built-in limit.
             EXPECT_TRUE(d.useLimit);
             EXPECT_EQ(d.limit, builtIn.limit);
         }},
        {"direction without dir becomes (0, 0, 0); variance read only as far as it goes",
         "<defaults><modelorientation type=\"DIRECTION\" variance=\"[0.5\"/></defaults>", true,
         [](const GroupDefaults& d) {
             EXPECT_FALSE(d.randomOrientation);
             // With no dir attribute the direction becomes all zeros. variance "[0.5" yields a
             // left of 0.5, and the right, never reached, becomes 0.
             EXPECT_EQ(d.direction, (std::array<float, 3>{0, 0, 0}));
             EXPECT_EQ(d.varianceLeft, 0.5);
             EXPECT_EQ(d.varianceRight, 0.0);
         }},
        {"any other orientation type is random and reads nothing else",
         "<defaults><modelorientation type=\"random\" dir=\"[1, 0, 0]\" variance=\"[1, "
         "1]\"/></defaults>",
         true,
         [](const GroupDefaults& d) {
             EXPECT_TRUE(d.randomOrientation);
             // A type other than direction leaves the direction at its built-in (0, 0, 1) even
             // though dir is given; variance is not read either.
             EXPECT_EQ(d.direction, (std::array<float, 3>{0, 0, 1}));
             EXPECT_EQ(d.varianceLeft, 0.0);
         }},
        {"clash and threads with other or no text switch off; no limit element, no limit",
         "<defaults><clash>sphere</clash><threads/></defaults>", true,
         [](const GroupDefaults& d) {
             // No limit element appears, so useLimit keeps the false set before the read.
             EXPECT_FALSE(d.useLimit);
             EXPECT_FALSE(d.convexHull);
             EXPECT_FALSE(d.multithread);
         }},
        {"blanks around a keyword make it another keyword",
         "<defaults><clash> convex</clash></defaults>", true,
         [](const GroupDefaults& d) { EXPECT_FALSE(d.convexHull); }},
        {"an unknown element fails; elements before it count, after it do not",
         "<defaults><minscale>2</minscale><randomsed>4</randomsed><maxscale>3</maxscale></"
         "defaults>",
         false,
         [](const GroupDefaults& d) {
             // minscale comes before the misspelled randomsed and is applied; maxscale comes after
             // it and keeps its built-in 1.0.
             EXPECT_EQ(d.minScale, 2.0);
             EXPECT_EQ(d.maxScale, 1.0);
         }},
        {"out-of-range and non-finite numbers keep the field",
         "<defaults><minscale>0</minscale><maxscale>-2</maxscale><mindistance>-0.5</mindistance>"
         "<maxdistance>1e999</maxdistance><limit>99999999999</limit><randomseed>nan</randomseed>"
         "<modelorientation type=\"direction\" dir=\"[1, inf, 1]\" variance=\"[-1, "
         "2]\"/></defaults>",
         true,
         [&builtIn](const GroupDefaults& d) {
             // Each value is rejected: minscale 0, a negative maxscale, a negative mindistance,
             // 1e999, a limit beyond 32 bits and a nan seed.
             EXPECT_EQ(d.minScale, builtIn.minScale);
             EXPECT_EQ(d.maxScale, builtIn.maxScale);
             EXPECT_EQ(d.minDistance, builtIn.minDistance);
             EXPECT_EQ(d.maxDistance, builtIn.maxDistance);
             EXPECT_EQ(d.limit, builtIn.limit);
             EXPECT_EQ(d.seed, builtIn.seed);
             // The scan of dir stops at the infinity: what it does not reach is 0.
             EXPECT_EQ(d.direction, (std::array<float, 3>{1, 0, 0}));
             // A variance of -1 is rejected on the left, which keeps 0, while 2 is accepted on the
             // right.
             EXPECT_EQ(d.varianceLeft, 0.0);
             EXPECT_EQ(d.varianceRight, 2.0);
         }},
        {"a distance of 0 and leading blanks are accepted, trailing text ignored",
         "<defaults><mindistance>  0</mindistance><maxdistance>2.5m</maxdistance></defaults>", true,
         [](const GroupDefaults& d) {
             // A distance of 0 is accepted here, unlike a minscale of 0 above. "2.5m" reads as
             // 2.5.
             EXPECT_EQ(d.minDistance, 0.0);
             EXPECT_EQ(d.maxDistance, 2.5);
         }},
        // A hand-edited hex number must not read as its leading 0.
        {"a number in hex keeps the field's previous value",
         "<defaults><mindistance>0x10</mindistance><maxdistance>0X2</maxdistance>"
         "<limit>-0x20</limit><minscale>0.5</minscale></defaults>",
         true,
         [&builtIn](const GroupDefaults& d) {
             // Both the 0x and 0X forms and a signed hex limit are rejected. The later minscale
             // still applies, so a hex number does not end the read.
             EXPECT_EQ(d.minDistance, builtIn.minDistance);
             EXPECT_EQ(d.maxDistance, builtIn.maxDistance);
             EXPECT_EQ(d.limit, builtIn.limit);
             EXPECT_EQ(d.minScale, 0.5);
         }},
        {"a broken document yields no nodes, so nothing of it applies",
         "<defaults><minscale>2</minscale><maxscale>3", false,
         [](const GroupDefaults& d) { EXPECT_EQ(d.minScale, 1.0); }},
        {"missing file", nullptr, false,
         [](const GroupDefaults& d) { EXPECT_EQ(d.minScale, 1.0); }},
        {"only a declaration", "<?xml version=\"1.0\"?>", false, [](const GroupDefaults&) {}},
    };
    // Each case gets its own folder and config, so no case sees another's file or values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        if (c.content) folder.Write("defaults.xml", c.content);
        PluginConfig config;
        // Off at the start, so that a limit element visibly switches it on.
        config.groupDefaults.useLimit = false;
        // The path is built in Windows form even when no file was written, so the missing-file
        // case fails at the read itself.
        EXPECT_EQ(ReadDefaultsFile(config, folder.Windows("defaults.xml")), c.ok);
        c.check(config.groupDefaults);
    }
}

// Repeated elements are read in order: the seed 1 gives way to 9, and the convex clash gives way
// to "none", which switches the convex hull off.
TEST(DefaultsFile, LaterElementsOverrideEarlierOnes) {
    TempFolder folder;
    folder.Write(
        "d.xml",
        "<defaults><randomseed>1</randomseed><clash>convex</clash><randomseed>9</randomseed>"
        "<clash>none</clash></defaults>");
    PluginConfig config;
    ASSERT_TRUE(ReadDefaultsFile(config, folder.Windows("d.xml")));
    EXPECT_EQ(config.groupDefaults.seed, 9);
    EXPECT_FALSE(config.groupDefaults.convexHull);
}

}  // namespace
}  // namespace Cobblane
