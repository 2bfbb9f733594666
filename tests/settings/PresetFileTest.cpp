/*
 * Tests the writing and reading of preset files and the scanning of a preset folder. MakeConfig
 * supplies the library and defaults that the reader uses to fill in and match groups. MakeGroup
 * builds groups whose settings a written file can carry, and ExpectSameSettings compares a group
 * read back with the one written, only on the fields the format keeps. Further tests pin down the
 * exact written layout, which elements the reader takes or ignores, what a read reports and leaves
 * in the Preset when it fails, and the order in which a folder scan lists files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestFiles.h"
#include "settings/PresetFile.h"

namespace Cobblane {
namespace {

// A configuration with a two-set library and its own defaults.
PluginConfig MakeConfig() {
    // These defaults differ from GroupDefaults{}, which the layout test shows as minScale 1, limit
    // 50000 and seed 0, so a test can tell whether the reader applied the config's defaults.
    PluginConfig config;
    config.groupDefaults.minScale = 0.5;
    config.groupDefaults.limit = 321;
    config.groupDefaults.seed = 11;
    // The thumbnail path mixes separators so tests can check that it reaches read sets unchanged.
    LibrarySet rocks(L"Rocks", L"C:\\lib\\rocks.max", L"C:\\lib/rt.png", L"C:\\lib\\ri.png");
    rocks.AddModel(L"boulder01");
    rocks.AddModel(L"boulder02");
    config.librarySets.push_back(rocks);
    config.librarySets.emplace_back(L"Trees", L"C:\\lib\\trees.max", L"", L"");
    // Only some images are set; NamedSelectionThumb and ContainerIcon, for example, stay empty.
    config.sourceImages[static_cast<size_t>(SourceImage::LayerThumb)] = L"C:\\lib\\layer_t.png";
    config.sourceImages[static_cast<size_t>(SourceImage::LayerIcon)] = L"C:\\lib\\layer_i.png";
    config.sourceImages[static_cast<size_t>(SourceImage::ContainerThumb)] = L"C:\\lib\\cont_t.png";
    config.sourceImages[static_cast<size_t>(SourceImage::NamedSelectionIcon)] =
        L"C:\\lib\\ns_i.png";
    return config;
}

// A group as a preset file can carry it: selected library sets and models
// are matched back by name, scene-made sets are taken as they come.
Group MakeGroup(const PluginConfig& config, const std::wstring& name, bool on) {
    // Starts from the config's defaults and offers every library set unselected in PreloadedSets,
    // as the reader does for a group.
    Group group(config.groupDefaults);
    group.name = name;
    for (const LibrarySet& librarySet : config.librarySets)
        group.modelSets[PreloadedSets].push_back(LibraryModelSet(librarySet, false));
    // The "on" and "off" values both differ from the defaults, so a field lost in a round trip
    // shows up.
    group.minScale = on ? 0.125f : 2.0f;
    group.maxScale = on ? 3.75f : 2.5f;
    group.minDistance = on ? 0.0f : 10.0f;
    group.maxDistance = on ? 1.5f : 12.0f;
    group.limit = on ? 100 : 0;
    group.useLimit = on;
    group.seed = on ? -42 : 7;
    // A block that is off gets slot -1; its invert flag and slot are only compared when the block
    // is used.
    group.maskTexture = {on, on, TextureSlot(on ? 3 : -1, L"")};
    group.scaleTexture = {on, !on, TextureSlot(on ? 0 : -1, L"")};
    group.distanceTexture = {on, false, TextureSlot(on ? 12 : -1, L"")};
    group.randomOrientation = !on;
    if (on) {
        group.direction = {0.25, -1.0, 0.5};
        group.varianceLeft = 0.75;
        group.varianceRight = 1.5;
        // The first library set, Rocks; its model at index 1 is boulder02.
        ModelSet& rocks = group.modelSets[PreloadedSets][0];
        rocks.enabled = true;
        rocks.probability = 0.25f;
        rocks.models[1].enabled = true;
        rocks.models[1].probability = 0.75f;
        // The name holds a non-ASCII letter, an ampersand and angle brackets to exercise escaping.
        // The images come from the config because the reader gives a scene set the images of its
        // kind.
        ModelSet layer(L"Layer \u00E9 & <1>", config.SourceImagePath(SourceImage::LayerThumb),
                       config.SourceImagePath(SourceImage::LayerIcon));
        layer.enabled = true;
        ModelEntry model;
        model.name = L"tree \"quoted\" 'single' \u6728";
        model.probability = 1.0f;
        layer.models.push_back(model);
        group.modelSets[LayerObjects].push_back(layer);
        // The config has no ContainerIcon, so an empty icon path is what the reader gives back.
        ModelSet container(L"Box", config.SourceImagePath(SourceImage::ContainerThumb), L"");
        container.enabled = true;
        container.probability = 1.0f;
        group.modelSets[ContainerNodes].push_back(container);
    }
    return group;
}

// A read group is expected to be enabled, visible and not frozen whatever was written. Texture
// details are compared only for used blocks, and direction and variance only when orientation is
// not random. Model sets are compared list by list, in order.
void ExpectSameSettings(const Group& read, const Group& written) {
    EXPECT_EQ(read.name, written.name);
    EXPECT_TRUE(read.enabled);
    EXPECT_TRUE(read.visible);
    EXPECT_FALSE(read.frozen);
    EXPECT_EQ(read.minScale, written.minScale);
    EXPECT_EQ(read.maxScale, written.maxScale);
    EXPECT_EQ(read.minDistance, written.minDistance);
    EXPECT_EQ(read.maxDistance, written.maxDistance);
    EXPECT_EQ(read.limit, written.limit);
    EXPECT_EQ(read.useLimit, written.useLimit);
    EXPECT_EQ(read.seed, written.seed);
    // Pointers to members let one loop check all three texture blocks.
    for (auto block : {&Group::maskTexture, &Group::scaleTexture, &Group::distanceTexture}) {
        EXPECT_EQ((read.*block).use, (written.*block).use);
        if ((written.*block).use) {
            EXPECT_EQ((read.*block).invert, (written.*block).invert);
            EXPECT_EQ((read.*block).slot.id, (written.*block).slot.id);
        }
    }
    EXPECT_EQ(read.randomOrientation, written.randomOrientation);
    if (!written.randomOrientation) {
        EXPECT_EQ(read.direction, written.direction);
        EXPECT_EQ(read.varianceLeft, written.varianceLeft);
        EXPECT_EQ(read.varianceRight, written.varianceRight);
    }
    for (int list = 0; list < kSourceTypeCount; ++list) {
        SCOPED_TRACE(list);
        const auto& readSets = read.modelSets[static_cast<size_t>(list)];
        const auto& writtenSets = written.modelSets[static_cast<size_t>(list)];
        ASSERT_EQ(readSets.size(), writtenSets.size());
        for (size_t s = 0; s < readSets.size(); ++s) {
            EXPECT_EQ(readSets[s].name, writtenSets[s].name);
            EXPECT_EQ(readSets[s].enabled, writtenSets[s].enabled);
            EXPECT_EQ(readSets[s].probability, writtenSets[s].probability);
            EXPECT_EQ(readSets[s].thumbnailPath, writtenSets[s].thumbnailPath);
            EXPECT_EQ(readSets[s].iconPath, writtenSets[s].iconPath);
            ASSERT_EQ(readSets[s].models.size(), writtenSets[s].models.size());
            for (size_t m = 0; m < readSets[s].models.size(); ++m) {
                EXPECT_EQ(readSets[s].models[m].name, writtenSets[s].models[m].name);
                EXPECT_EQ(readSets[s].models[m].enabled, writtenSets[s].models[m].enabled);
                EXPECT_EQ(readSets[s].models[m].probability, writtenSets[s].models[m].probability);
            }
        }
    }
}

// A reader turns raw line ends into line feeds; names that hold a carriage
// return must still come back as they were written.
Group WithCarriageReturns(Group group) {
    // A lone CR, a CRLF, an LF and a trailing CR together show that line-end normalisation does
    // not alter names.
    group.name = L"cr\rcrlf\r\nlf\nend\r";
    // at(0) requires a group made with on set to true, which has a layer set with one model.
    ModelSet& layer = group.modelSets[LayerObjects].at(0);
    layer.name = L"Layer\r1";
    layer.models.at(0).name = L"\rtree\r\n";
    return group;
}

TEST(PresetFile, WriteThenReadGivesBackEveryGroupAndOption) {
    const PluginConfig config = MakeConfig();
    struct Case {
        std::vector<Group> groups;
        bool convexHull, multithread;
    };
    // The cases cover a name that needs escaping, characters beyond the BMP, carriage returns in
    // names and zero groups. Each option appears both true and false.
    const Case cases[] = {
        {{MakeGroup(config, L"all on & <more> \"quoted\" 'x'", true),
          MakeGroup(config, L"all off", false)},
         false,
         true},
        {{MakeGroup(config, L"\u00DCberall \u6797 \U0001F332", false)}, true, false},
        {{WithCarriageReturns(MakeGroup(config, L"", true))}, true, true},
        {{}, false, false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Preset written;
        for (const auto& group : c.groups) written.groups.push_back(std::make_unique<Group>(group));
        written.convexHull = c.convexHull;
        written.multithread = c.multithread;
        ASSERT_TRUE(WritePresetFile(written, folder.Windows("p.xml")));

        Preset read;
        // The preset's name is the name argument, not anything stored in the file.
        ASSERT_TRUE(ReadPresetFile(config, L"p.xml", folder.Windows("p.xml"), read));
        EXPECT_EQ(read.name, L"p.xml");
        EXPECT_EQ(read.convexHull, c.convexHull);
        EXPECT_EQ(read.multithread, c.multithread);
        ASSERT_EQ(read.groups.size(), c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g)
            ExpectSameSettings(*read.groups[g], c.groups[g]);
    }
}

TEST(PresetFile, WriterUsesTheFileFormatsAndLeavesOutUnselectedSets) {
    const PluginConfig config = MakeConfig();
    Group group = MakeGroup(config, L"G", true);
    group.varianceLeft = 0.3333;
    // A third is written with enough digits, 0.33333334, to read back as the same float.
    group.minScale = 1.0f / 3.0f;
    // Trees is enabled but has probability 0; it is left out of the file and so reads back
    // unselected.
    group.modelSets[PreloadedSets][1].enabled = true;  // probability 0.5
    group.modelSets[PreloadedSets][1].probability = 0.0f;
    Preset preset;
    preset.name = L"not written";
    preset.groups.push_back(std::make_unique<Group>(group));

    TempFolder folder;
    ASSERT_TRUE(WritePresetFile(preset, folder.Windows("p.xml")));
    const std::string text = folder.Read("p.xml");
    // The file starts directly with the root element.
    EXPECT_EQ(text.rfind("<preset>", 0), 0u) << "no declaration, no byte-order mark";
    // The preset's own name is not written into the file.
    EXPECT_EQ(text.find("not written"), std::string::npos);
    EXPECT_NE(text.find("<minScale>0.33333334</minScale>"), std::string::npos) << text;
    EXPECT_NE(text.find("dir=\"[0.25, -1.00, 0.50]\" variance=\"[0.33, 1.50]\""), std::string::npos)
        << text;
    // invertValues is written as 1 or 0.
    EXPECT_NE(text.find("<maskTexture invertValues=\"1\">3</maskTexture>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<limit use=\"true\">100</limit>"), std::string::npos) << text;
    EXPECT_EQ(text.find("name=\"Trees\""), std::string::npos)
        << "a set with probability 0 is left out";
    // boulder01 is not enabled in the group, so it is not written.
    EXPECT_EQ(text.find("boulder01"), std::string::npos) << "an unselected model is left out";

    Preset read;
    ASSERT_TRUE(ReadPresetFile(config, L"p", folder.Windows("p.xml"), read));
    ASSERT_EQ(read.groups.size(), 1u);
    EXPECT_EQ(read.groups[0]->varianceLeft, 0.33);
    EXPECT_FALSE(read.groups[0]->modelSets[PreloadedSets][1].enabled);
}

TEST(PresetFile, WriterPrintsTheDocumentInItsLayout) {
    // One group with every optional element, one with none: the element order,
    // attribute order and indentation are those of stored preset files.
    Group full(GroupDefaults{});
    full.name = L"Full";
    full.maskTexture = {true, false, TextureSlot(2, L"m")};
    full.scaleTexture = {true, true, TextureSlot(1, L"s")};
    full.distanceTexture = {true, false, TextureSlot(0, L"d")};
    full.minScale = 0.5f;
    full.maxScale = 2.0f;
    full.minDistance = 1.25f;
    full.maxDistance = 3.0f;
    full.limit = 900;
    full.seed = 4;
    full.randomOrientation = false;
    full.direction = {0.0, 1.0, 0.0};
    full.varianceLeft = 0.5;
    ModelSet rocks(L"Rocks", L"", L"");
    rocks.enabled = true;
    rocks.probability = 1.0f;
    ModelEntry boulder;
    boulder.name = L"boulder";
    boulder.probability = 0.25f;
    rocks.models.push_back(boulder);
    // An enabled model with weight 0 is dropped the way a set with weight 0 is.
    ModelEntry weightless;  // enabled, but with no weight it is left out
    weightless.name = L"pebble";
    weightless.probability = 0.0f;
    rocks.models.push_back(weightless);
    full.modelSets[PreloadedSets].push_back(rocks);
    ModelSet ferns(L"Ferns", L"", L"");
    ferns.enabled = true;
    // A default-constructed entry is written with probability 0.5, like the default-constructed
    // Ferns set.
    ferns.models.push_back(ModelEntry());
    ferns.models.back().name = L"fern";
    full.modelSets[LayerObjects].push_back(ferns);
    Group plain(GroupDefaults{});
    plain.name = L"Plain";
    // Plain keeps every default and so shows the minimal group: no texture elements, random
    // orientation and an empty models element.
    plain.useLimit = false;

    Preset preset;
    preset.groups.push_back(std::make_unique<Group>(full));
    preset.groups.push_back(std::make_unique<Group>(plain));
    // convexHull is left at its default and is written as true.
    preset.multithread = false;
    TempFolder folder;
    ASSERT_TRUE(WritePresetFile(preset, folder.Windows("p.xml")));
    EXPECT_EQ(folder.Read("p.xml"),
              "<preset>\n"
              "    <group name=\"Full\">\n"
              "        <maskTexture invertValues=\"0\">2</maskTexture>\n"
              "        <sizeTexture invertValues=\"1\">1</sizeTexture>\n"
              "        <minScale>0.5</minScale>\n"
              "        <maxScale>2</maxScale>\n"
              "        <distanceTexture invertValues=\"0\">0</distanceTexture>\n"
              "        <minDistance>1.25</minDistance>\n"
              "        <maxDistance>3</maxDistance>\n"
              "        <limit use=\"true\">900</limit>\n"
              "        <randomSeed>4</randomSeed>\n"
              "        <modelOrientation type=\"direction\" dir=\"[0.00, 1.00, 0.00]\" "
              "variance=\"[0.50, 0.00]\"/>\n"
              "        <models>\n"
              "            <set type=\"Preloaded Sets\" name=\"Rocks\" probability=\"1\">\n"
              "                <model name=\"boulder\" probability=\"0.25\"/>\n"
              "            </set>\n"
              "            <set type=\"Layer objects\" name=\"Ferns\" probability=\"0.5\">\n"
              "                <model name=\"fern\" probability=\"0.5\"/>\n"
              "            </set>\n"
              "        </models>\n"
              "    </group>\n"
              "    <group name=\"Plain\">\n"
              "        <minScale>1</minScale>\n"
              "        <maxScale>1</maxScale>\n"
              "        <minDistance>1</minDistance>\n"
              "        <maxDistance>1</maxDistance>\n"
              "        <limit use=\"false\">50000</limit>\n"
              "        <randomSeed>0</randomSeed>\n"
              "        <modelOrientation type=\"random\"/>\n"
              "        <models/>\n"
              "    </group>\n"
              "    <parameters>\n"
              "        <convexhull>true</convexhull>\n"
              "        <multithread>false</multithread>\n"
              "    </parameters>\n"
              "</preset>\n");
}

struct ReadCase {
    const char* label;
    const char* content;
    // Runs its assertions on the preset read from the case's content.
    std::function<void(const Preset&)> check;
};

TEST(PresetFile, ReaderTakesWhatItCanUseAndKeepsDefaultsForTheRest) {
    const PluginConfig config = MakeConfig();
    const ReadCase cases[] = {
        {"declaration and comment before the root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<preset><group name=\"A\"/>"
         "<parameters><convexhull>false</convexhull></parameters></preset>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 1u);
             EXPECT_EQ(p.groups[0]->name, L"A");
             EXPECT_FALSE(p.convexHull);
             EXPECT_TRUE(p.multithread);
         }},
        {"a group without children takes the defaults and offers every library set",
         "<anything><group name=\"Bare\"/><unknown/></anything>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 1u);
             const Group& g = *p.groups[0];
             EXPECT_EQ(g.minScale, 0.5f);
             EXPECT_EQ(g.limit, 321);
             EXPECT_EQ(g.seed, 11);
             ASSERT_EQ(g.modelSets[PreloadedSets].size(), 2u);
             const ModelSet& rocks = g.modelSets[PreloadedSets][0];
             EXPECT_FALSE(rocks.enabled);
             EXPECT_EQ(rocks.probability, 0.5f);
             EXPECT_EQ(rocks.thumbnailPath, L"C:\\lib/rt.png");
             ASSERT_EQ(rocks.models.size(), 2u);
             EXPECT_FALSE(rocks.models[0].enabled);
             EXPECT_EQ(rocks.models[0].probability, 0.5f);
             for (int list = 1; list < kSourceTypeCount; ++list) {
                 EXPECT_TRUE(g.modelSets[static_cast<size_t>(list)].empty());
             }
         }},
        {"limit without use attribute, without text, with empty use",
         "<preset><group><limit>500</limit></group><group><limit use=\"true\"/></group>"
         "<group><limit use=\"\">9</limit></group><group><limit "
         "use=\"TRUE\">9</limit></group></preset>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 4u);
             EXPECT_EQ(p.groups[0]->limit, 500);
             EXPECT_FALSE(p.groups[0]->useLimit);
             EXPECT_EQ(p.groups[1]->limit, 321);
             EXPECT_FALSE(p.groups[1]->useLimit);
             EXPECT_FALSE(p.groups[2]->useLimit);
             EXPECT_FALSE(p.groups[3]->useLimit);
         }},
        {"scene sets are appended with the images of their kind, library sets must exist",
         "<preset><group><models>"
         "<set type=\"Layer objects\" name=\"Trees layer\" probability=\"0.8\"><model "
         "name=\"oak\"/>"
         "<model name=\"pine\" probability=\"0.2\"/></set>"
         "<set type=\"Preloaded sets\" name=\"Rocks\"/>"
         "<set name=\"Rocks\"><model name=\"boulder02\"/><model name=\"missing\"/>"
         "<model name=\"Boulder01\"/></set><set name=\"trees\"/>"
         "<set type=\"Preloaded Sets\" name=\"Unknown\"><model name=\"x\"/></set>"
         "<set type=\"Named Selections\" name=\"Sel\"/><set type=\"Named Selections\" "
         "name=\"Sel\"/>"
         "<other/></models></group></preset>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 1u);
             const Group& g = *p.groups[0];
             ASSERT_EQ(g.modelSets[LayerObjects].size(), 1u);
             const ModelSet& layer = g.modelSets[LayerObjects][0];
             EXPECT_TRUE(layer.enabled);
             EXPECT_EQ(layer.probability, 0.8f);
             EXPECT_EQ(layer.thumbnailPath, L"C:\\lib\\layer_t.png");
             EXPECT_EQ(layer.iconPath, L"C:\\lib\\layer_i.png");
             ASSERT_EQ(layer.models.size(), 2u);
             EXPECT_TRUE(layer.models[0].enabled);
             EXPECT_EQ(layer.models[0].probability, 0.5f);
             EXPECT_EQ(layer.models[1].probability, 0.2f);
             // A misspelt type is looked up in the library list; set and
             // model names match exactly, case included.
             const ModelSet& rocks = g.modelSets[PreloadedSets][0];
             EXPECT_TRUE(rocks.enabled);
             ASSERT_EQ(rocks.models.size(), 2u);
             EXPECT_FALSE(rocks.models[0].enabled);
             EXPECT_TRUE(rocks.models[1].enabled);
             EXPECT_EQ(g.modelSets[PreloadedSets].size(), 2u);
             EXPECT_FALSE(g.modelSets[PreloadedSets][1].enabled);
             ASSERT_EQ(g.modelSets[NamedSelections].size(), 1u);
             EXPECT_EQ(g.modelSets[NamedSelections][0].iconPath, L"C:\\lib\\ns_i.png");
         }},
        {"texture rules, orientation and options",
         "<preset><group><maskTexture invertValues=\"true\">2</maskTexture><sizeTexture "
         "invertValues=\"7\"/>"
         "<distanceTexture invertValues=\"yes\">4</distanceTexture>"
         "<modelOrientation type=\"direction\" dir=\"[1, 2\" variance=\"[0.5]\"/></group>"
         "<group><modelOrientation type=\"Direction\" dir=\"[1, 2, 3]\"/></group>"
         "<parameters><convexhull> "
         "true</convexhull><multithread>true</multithread><other/></parameters></preset>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 2u);
             const Group& g = *p.groups[0];
             EXPECT_TRUE(g.maskTexture.use);
             EXPECT_TRUE(g.maskTexture.invert);
             EXPECT_EQ(g.maskTexture.slot.id, 2);
             EXPECT_TRUE(g.scaleTexture.use);
             EXPECT_TRUE(g.scaleTexture.invert);
             EXPECT_EQ(g.scaleTexture.slot.id, -1);
             EXPECT_FALSE(g.distanceTexture.invert);
             EXPECT_EQ(g.distanceTexture.slot.id, 4);
             EXPECT_FALSE(g.randomOrientation);
             EXPECT_EQ(g.direction, DistributionLibrary::Point3D(1, 2, 0));
             EXPECT_EQ(g.varianceLeft, 0.5);
             EXPECT_EQ(g.varianceRight, 0.0);
             // The type is compared exactly.
             EXPECT_TRUE(p.groups[1]->randomOrientation);
             EXPECT_FALSE(p.convexHull);
             EXPECT_TRUE(p.multithread);
         }},
        {"numbers out of range or not finite keep their field",
         "<preset><group><minScale>0</minScale><maxScale>-1</maxScale><minDistance>-2</minDistance>"
         "<maxDistance>1e60</maxDistance><limit "
         "use=\"true\">3000000000</limit><randomSeed>x1</randomSeed>"
         "<modelOrientation type=\"direction\" dir=\"[1, 0, 0]\" variance=\"[-0.5, nan]\"/>"
         "<models><set name=\"Rocks\" probability=\"-0.5\"><model name=\"boulder01\" "
         "probability=\"inf\"/>"
         "</set></models></group></preset>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 1u);
             const Group& g = *p.groups[0];
             EXPECT_EQ(g.minScale, 0.5f);
             EXPECT_EQ(g.maxScale, 1.0f);
             EXPECT_EQ(g.minDistance, 1.0f);
             EXPECT_EQ(g.maxDistance, 1.0f);
             EXPECT_EQ(g.limit, 321);
             EXPECT_TRUE(g.useLimit);
             EXPECT_EQ(g.seed, 11);
             EXPECT_EQ(g.varianceLeft, 0.0);
             EXPECT_EQ(g.varianceRight, 0.0);
             const ModelSet& rocks = g.modelSets[PreloadedSets][0];
             EXPECT_TRUE(rocks.enabled);
             EXPECT_EQ(rocks.probability, 0.5f);
             EXPECT_TRUE(rocks.models[0].enabled);
             EXPECT_EQ(rocks.models[0].probability, 0.5f);
         }},
        {"a later element of the same name is handled again",
         "<preset><group><randomSeed>1</randomSeed><randomSeed>2</randomSeed><minScale/></group></"
         "preset>",
         [](const Preset& p) {
             ASSERT_EQ(p.groups.size(), 1u);
             EXPECT_EQ(p.groups[0]->seed, 2);
             EXPECT_EQ(p.groups[0]->minScale, 0.5f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        folder.Write("p.xml", c.content);
        Preset preset;
        // Every case above counts as a successful read.
        EXPECT_TRUE(ReadPresetFile(config, L"name", folder.Windows("p.xml"), preset));
        EXPECT_EQ(preset.name, L"name");
        c.check(preset);
    }
}

// The preset is pre-filled with a group and convexHull false to show that a read resets groups and
// options whether or not it succeeds. It also sets the name either way.
TEST(PresetFile, ReaderTellsWhetherTheFileCouldBeRead) {
    const PluginConfig config = MakeConfig();
    struct Case {
        const char* label;
        const char* content;  // null: no file
        bool ok;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"not XML", "groups: 3", false},
        // A partly parsed file gives nothing, not the groups before the error.
        {"broken after a group", "<preset><group name=\"A\"/><group name=\"B\">", false},
        {"XML without groups", "<preset/>", true},
        {"only a comment", "<!-- empty -->", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        if (c.content) folder.Write("p.xml", c.content);
        Preset preset;
        preset.groups.push_back(std::make_unique<Group>(GroupDefaults{}));
        preset.convexHull = false;
        EXPECT_EQ(ReadPresetFile(config, L"p.xml", folder.Windows("p.xml"), preset), c.ok);
        EXPECT_EQ(preset.name, L"p.xml");
        EXPECT_TRUE(preset.groups.empty());
        EXPECT_TRUE(preset.convexHull);
        EXPECT_TRUE(preset.multithread);
    }
}

// Writing fails when the target's folder does not exist or when the target is a folder, and
// succeeds otherwise.
TEST(PresetFile, WriterReportsAFileItCannotOpen) {
    TempFolder folder;
    Preset preset;
    EXPECT_FALSE(WritePresetFile(preset, folder.Windows("missing\\p.xml")));
    folder.MakeFolder("taken.xml");
    EXPECT_FALSE(WritePresetFile(preset, folder.Windows("taken.xml")));
    EXPECT_TRUE(WritePresetFile(preset, folder.Windows("ok.xml")));
}

// Every file whose extension is xml in any case is listed, sorted by name. A file that fails to
// parse is still listed, with no groups. Each group read is offered the two library sets.
TEST(PresetFile, FolderScanListsEveryXmlFileByNameInSearchOrder) {
    const PluginConfig base = MakeConfig();
    TempFolder folder;
    folder.Write("presets/Meadow.xml",
                 "<preset><group name=\"grass\"/><group name=\"flowers\"/></preset>");
    folder.Write("presets/Forest.XML",
                 "<?xml version=\"1.0\"?><preset><group name=\"trees\"/></preset>");
    folder.Write("presets/Broken.xml", "<preset><group name=\"lost\">");
    folder.Write("presets/notes.txt", "<preset><group/></preset>");

    PluginConfig config = base;
    EXPECT_TRUE(ScanPresetFolder(config, folder.Windows("presets\\")));
    ASSERT_EQ(config.presets.size(), 3u);
    EXPECT_EQ(config.presets[0].name, L"Broken.xml");
    EXPECT_TRUE(config.presets[0].groups.empty());
    EXPECT_EQ(config.presets[1].name, L"Forest.XML");
    ASSERT_EQ(config.presets[1].groups.size(), 1u);
    EXPECT_EQ(config.presets[1].groups[0]->modelSets[PreloadedSets].size(), 2u);
    EXPECT_EQ(config.presets[2].name, L"Meadow.xml");
    EXPECT_EQ(config.presets[2].groups.size(), 2u);

    PluginConfig empty = base;
    // Unlike the model library scan, a missing preset folder gives success with an empty list.
    EXPECT_TRUE(ScanPresetFolder(empty, folder.Windows("nothing\\")));
    EXPECT_TRUE(empty.presets.empty());
}

}  // namespace
}  // namespace Cobblane
