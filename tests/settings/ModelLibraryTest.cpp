/*
 * Tests how model library XML files are read into a PluginConfig, one at a time and by folder
 * scan. Each test writes files into a TempFolder, passes their Windows-style paths to
 * ReadLibraryFile or ScanModelLibrary, and checks librarySets and SourceImagePath. The cases cover
 * paths resolved against the library file's folder, a failing entry that ends the file but keeps
 * what was read before it, the 255-character folder limit, and a scan that reads files in name
 * order, skips anything that is not an .xml file and carries on past files that fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestFiles.h"
#include "settings/ModelLibrary.h"

namespace Cobblane {
namespace {

// Collects set names in list order, so a case can compare the whole sequence, duplicates included,
// with one EXPECT_EQ.
std::vector<std::wstring> SetNames(const PluginConfig& config) {
    std::vector<std::wstring> names;
    for (const auto& set : config.librarySets) names.push_back(set.name);
    return names;
}

// Every image element the reader accepts, each with a relative path; Container_Icon is spelt with
// capitals, and the test still expects it to set ContainerIcon.
const char* const kIcons =
    "<icons><container_thumb>img/ct.png</container_thumb><Container_Icon>img/ci.png</"
    "Container_Icon>"
    "<layer_thumb>lt.png</layer_thumb><layer_icon>li.png</layer_icon>"
    "<named_selection_thumb>nt.png</named_selection_thumb><named_selection_icon>ni.png</"
    "named_selection_icon>"
    "<generic_set_thumb>gt.png</generic_set_thumb><generic_set_icon>gi.png</generic_set_icon></"
    "icons>";

// Relative paths in the file are prefixed with the folder of the library file; XML entities are
// decoded; the capitalised Models and Model elements are accepted.
TEST(ModelLibrary, ReadsImagesAndSetsWithPathsRelativeToTheLibraryFile) {
    TempFolder folder;
    folder.Write("lib/rocks.xml",
                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kIcons +
                     "<Models><set name=\"Rocks &amp; Stones\" filePath=\"scenes/rocks/a.max\" "
                     "thumbnailPath=\"img/rocks/t.png\" iconPath=\"img/rocks/i.png\">"
                     "<model name=\"boulder01\"/><Model name=\"pebble\"/><model/></set>"
                     "<set name=\"Empty\"/></Models>");
    PluginConfig config;
    // The folder keeps its trailing separator, so every expected path is a plain concatenation.
    const std::wstring libraryFolder = folder.Windows("lib\\");
    EXPECT_TRUE(ReadLibraryFile(config, folder.Windows("lib\\rocks.xml")));

    // Image paths are prefixed as written, with their forward slashes kept.
    EXPECT_EQ(config.SourceImagePath(SourceImage::ContainerThumb), libraryFolder + L"img/ct.png");
    EXPECT_EQ(config.SourceImagePath(SourceImage::ContainerIcon), libraryFolder + L"img/ci.png");
    EXPECT_EQ(config.SourceImagePath(SourceImage::GenericSetIcon), libraryFolder + L"gi.png");
    ASSERT_EQ(config.librarySets.size(), 2u);
    const LibrarySet& rocks = config.librarySets[0];
    EXPECT_EQ(rocks.name, L"Rocks & Stones");
    // Only the first slash of the scene and icon paths turns; the thumbnail keeps its slashes.
    EXPECT_EQ(rocks.filePath, libraryFolder + L"scenes\\rocks/a.max");
    EXPECT_EQ(rocks.iconPath, libraryFolder + L"img\\rocks/i.png");
    EXPECT_EQ(rocks.thumbnailPath, libraryFolder + L"img/rocks/t.png");
    // The set has three models, including the capitalised Model and the one with no name
    // attribute.
    ASSERT_EQ(rocks.models.size(), 3u);
    EXPECT_EQ(rocks.models[1].first, L"pebble");
    // Each model carries the set's converted filePath.
    EXPECT_EQ(rocks.models[1].second, rocks.filePath);
    // A model without a name attribute is kept with an empty name rather than dropped.
    EXPECT_EQ(rocks.models[2].first, L"");
    EXPECT_TRUE(config.librarySets[1].models.empty());
    // A set with no filePath attribute gets the library folder itself.
    EXPECT_EQ(config.librarySets[1].filePath, libraryFolder);
}

// ok is the expected return of ReadLibraryFile, sets the expected set names in order, and
// containerThumbSet whether the ContainerThumb path is non-empty afterwards.
struct LibraryCase {
    const char* label;
    const char* content;
    bool ok;
    std::vector<std::wstring> sets;
    bool containerThumbSet;
};

// A failing entry ends the read and makes it return false, but sets and images read before it
// stay. For example, in the misspelt-model case A is kept while B and the C after it are not. A
// document that does not parse at all yields nothing.
TEST(ModelLibrary, AFailingEntryStopsTheFileAndKeepsWhatCameBefore) {
    const LibraryCase cases[] = {
        {"models without declaration", "<models><set name=\"A\"/></models>", true, {L"A"}, false},
        {"comment first",
         "<!-- library --><models><set name=\"A\"/></models>",
         true,
         {L"A"},
         false},
        {"two comments first: the node after the first is no element",
         "<!-- a --><!-- b --><models><set name=\"A\"/></models>",
         false,
         {},
         false},
        {"comment between icons and models",
         "<icons><container_thumb>t</container_thumb></icons><!-- x -->"
         "<models><set name=\"A\"/></models>",
         false,
         {},
         true},
        {"misspelt third model drops its set only",
         "<models><set name=\"A\"/><set name=\"B\"><model name=\"1\"/><model name=\"2\"/><modle "
         "name=\"3\"/></set>"
         "<set name=\"C\"/></models>",
         false,
         {L"A"},
         false},
        {"a child of models that is not a set",
         "<models><set name=\"A\"/><group/><set name=\"B\"/></models>",
         false,
         {L"A"},
         false},
        {"unknown image name",
         "<icons><container_thumb>t</container_thumb><tree_icon>x</tree_icon></icons>"
         "<models><set name=\"A\"/></models>",
         false,
         {},
         true},
        {"unknown top-level element",
         "<models><set name=\"A\"/></models><extra/><models><set name=\"B\"/></models>",
         false,
         {L"A"},
         false},
        {"repeated elements and names are allowed",
         "<models><set name=\"A\"/></models><models><set name=\"A\"/></models>",
         true,
         {L"A", L"A"},
         false},
        {"broken document yields nothing",
         "<models><set name=\"A\"/><set name=\"B\">",
         false,
         {},
         false},
        {"first node only", "<!-- nothing else -->", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder and config for each case, so no set or image carries over to the next case.
        TempFolder folder;
        folder.Write("lib.xml", c.content);
        PluginConfig config;
        EXPECT_EQ(ReadLibraryFile(config, folder.Windows("lib.xml")), c.ok);
        EXPECT_EQ(SetNames(config), c.sets);
        EXPECT_EQ(config.SourceImagePath(SourceImage::ContainerThumb).empty(),
                  !c.containerThumbSet);
    }
}

// The library folder's length, separator included, may be at most 255 characters.
TEST(ModelLibrary, AFileWhoseFolderIsLongerThan255CharactersFails) {
    TempFolder folder;
    // Checked below 200 so the padding name computed below is never negative.
    const size_t base = folder.Windows().size();  // ends in a separator
    ASSERT_LT(base, 200u);
    struct Case {
        size_t folderLength;  // of the library folder, its final separator included
        bool ok;
    };
    for (const Case c : {Case{255, true}, Case{256, false}}) {
        SCOPED_TRACE(c.folderLength);
        // The 1 is the separator after the padding name. For example, with base 40 and
        // folderLength 255 the name is 214 characters, and 40 + 214 + 1 gives 255.
        const std::string name(c.folderLength - base - 1, 'f');
        folder.Write(name + "/lib.xml", "<models><set name=\"A\"/></models>");
        const std::wstring path = folder.Windows(name + "\\lib.xml");
        // The 7 is the length of "lib.xml".
        ASSERT_EQ(path.size(), c.folderLength + 7);
        PluginConfig config;
        EXPECT_EQ(ReadLibraryFile(config, path), c.ok);
        EXPECT_EQ(config.librarySets.size(), c.ok ? 1u : 0u);
    }
}

// The files are written out of name order, so a scan that read them in creation order would fail
// the set-name check.
TEST(ModelLibrary, ScanReadsEveryFileInNameOrderAndGoesOnPastFailures) {
    TempFolder folder;
    // An upper-case extension is still taken as a library file.
    folder.Write(
        "models/b.XML",
        "<icons><layer_icon>second.png</layer_icon></icons><models><set name=\"B\"/></models>");
    folder.Write(
        "models/a.xml",
        "<icons><layer_icon>first.png</layer_icon><layer_thumb>lt.png</layer_thumb></icons>"
        "<models><set name=\"A\"/></models>");
    // c.xml fails at <oops/> but keeps C; d.xml gives nothing; the .txt file and the folder named
    // .xml are skipped.
    folder.Write("models/c.xml", "<models><set name=\"C\"/><oops/></models>");
    folder.Write("models/d.xml", "not xml at all");
    folder.Write("models/readme.txt", "<models><set name=\"T\"/></models>");
    folder.MakeFolder("models/folder.xml");
    folder.Write("models/e.xml", "<models><set name=\"E\"/></models>");

    PluginConfig config;
    // The scan still returns true when some files fail.
    EXPECT_TRUE(ScanModelLibrary(config, folder.Windows("models\\")));
    EXPECT_EQ(SetNames(config), (std::vector<std::wstring>{L"A", L"B", L"C", L"E"}));
    // The file read last that names an image decides it.
    EXPECT_EQ(config.SourceImagePath(SourceImage::LayerIcon),
              folder.Windows("models\\") + L"second.png");
    // a.xml's layer thumbnail survives, because b.xml, read after it, names only the layer icon.
    EXPECT_EQ(config.SourceImagePath(SourceImage::LayerThumb),
              folder.Windows("models\\") + L"lt.png");
}

// A scan fails both when the folder holds no .xml file and when the folder does not exist, and it
// adds no sets in either case.
TEST(ModelLibrary, ScanOfAFolderWithoutLibraryFilesFails) {
    TempFolder folder;
    folder.Write("models/readme.txt", "<models/>");
    PluginConfig config;
    EXPECT_FALSE(ScanModelLibrary(config, folder.Windows("models\\")));
    EXPECT_FALSE(ScanModelLibrary(config, folder.Windows("missing\\")));
    EXPECT_TRUE(config.librarySets.empty());
}

}  // namespace
}  // namespace Cobblane
