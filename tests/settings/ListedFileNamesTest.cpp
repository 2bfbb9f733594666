// Library and preset files whose names are not UTF-8, as fuzzing found them:
// each is listed under its strictly decoded name (never with a separator)
// and read by that name.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "settings/ModelLibrary.h"
#include "settings/PresetFile.h"

namespace Cobblane {
namespace {

// The first byte of each finding chose the harness's reader; the text follows.
std::string FindingText(const std::string& file) {
    std::ifstream in(COBBLANE_SOURCE_DIR "/tests/platform/findings/" + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.substr(1);
}

struct NameCase {
    const char* finding;
    std::string name;      // the file's native name
    std::wstring listed;   // the name it is listed under
};

std::vector<NameCase> Cases() {
    return {
        {"wintext_latin1_name", FindingText("wintext_latin1_name"), L"caf\uFFFD.xml"},
        {"wintext_overlong_slash", "a" + FindingText("wintext_overlong_slash") + "b.xml",
         L"a\uFFFD\uFFFDb.xml"},
        {"wintext_surrogate", FindingText("wintext_surrogate") + ".xml", L"\uFFFD\uFFFD\uFFFD.xml"},
    };
}

TEST(ListedFileNames, ALibraryFileIsReadByTheNameItIsListedUnderAndNoOther) {
    for (const NameCase& c : Cases()) {
        TempFolder folder;
        folder.Write("models/" + c.name, "<models><set name=\"Listed\"/></models>");
        // What "a" + overlong slash + "b.xml" would name if the slash were taken.
        folder.Write("models/a/b.xml", "<models><set name=\"Wrong\"/></models>");
        PluginConfig config;
        EXPECT_TRUE(ScanModelLibrary(config, folder.Windows("models\\"))) << c.finding;
        ASSERT_EQ(config.librarySets.size(), 1u) << c.finding;
        EXPECT_EQ(config.librarySets[0].name, L"Listed") << c.finding;
    }
}

TEST(ListedFileNames, APresetFileIsListedUnderItsDecodedNameAndRead) {
    for (const NameCase& c : Cases()) {
        TempFolder folder;
        folder.Write("presets/" + c.name, "<preset><group name=\"meadow\"/></preset>");
        PluginConfig config;
        EXPECT_TRUE(ScanPresetFolder(config, folder.Windows("presets\\"))) << c.finding;
        ASSERT_EQ(config.presets.size(), 1u) << c.finding;
        EXPECT_EQ(config.presets[0].name, c.listed) << c.finding;
        EXPECT_EQ(config.presets[0].groups.size(), 1u) << c.finding << ": the file was read";
    }
}

TEST(ListedFileNames, TwoNamesListedAlikeAreNeitherOpenedForTheOther) {
    TempFolder folder;
    folder.Write("presets/caf\xE9.xml", "<preset><group name=\"one\"/></preset>");
    folder.Write("presets/caf\xE8.xml", "<preset><group name=\"two\"/><group name=\"two\"/></preset>");
    PluginConfig config;
    EXPECT_TRUE(ScanPresetFolder(config, folder.Windows("presets\\")));
    ASSERT_EQ(config.presets.size(), 2u);
    for (const auto& preset : config.presets) {
        EXPECT_EQ(preset.name, L"caf\uFFFD.xml");
        EXPECT_TRUE(preset.groups.empty()) << "which of the two is meant cannot be told";
    }
}

}  // namespace
}  // namespace Cobblane
