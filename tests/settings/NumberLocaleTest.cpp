/*
 * Checks that the defaults and preset files read and write numbers with a decimal point even when
 * the process locale formats numbers with a decimal comma. The helper compiles and switches to
 * such a locale, and the test skips when it cannot be made. The test then reads a defaults file,
 * writes a preset built from those defaults and reads the preset back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestFiles.h"
#include "settings/DefaultsFile.h"
#include "settings/PresetFile.h"

namespace Cobblane {
namespace {

// Switches the process to a locale with a decimal comma, as a host language
// pack may, compiling it into a temporary folder first. Returns false when the
// machine has no locale sources to compile from.
bool UseDecimalCommaLocale(const TempFolder& folder) {
    // Compiles the locale into the temporary folder, so no locale has to be installed on the
    // machine; all output is discarded.
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder.Native() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    // LOCPATH must point at the compiled locale before setlocale is called, or the locale is not
    // found.
    setenv("LOCPATH", folder.Native().c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) return false;
    char text[16];
    // Confirms the locale really formats with a comma; otherwise the test would prove nothing.
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    return std::string(text) == "1,50";
}

TEST(NumberLocale, FilesReadAndWriteTheSameUnderADecimalCommaLocale) {
    TempFolder folder;
    if (!UseDecimalCommaLocale(folder)) GTEST_SKIP() << "no decimal-comma locale can be made here";

    folder.Write("defaults.xml",
                 "<defaults><minscale>0.5</minscale><modelorientation type=\"direction\" "
                 "dir=\"[0.5, 0.25, 1]\" variance=\"[0.75, 1.5]\"/></defaults>");
    PluginConfig config;
    ASSERT_TRUE(ReadDefaultsFile(config, folder.Windows("defaults.xml")));
    EXPECT_EQ(config.groupDefaults.minScale, 0.5);
    EXPECT_EQ(config.groupDefaults.direction, (std::array<float, 3>{0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(config.groupDefaults.varianceRight, 1.5);

    Preset preset;
    auto group = std::make_unique<Group>(config.groupDefaults);
    group->maxScale = 2.75f;
    group->varianceLeft = 0.3333;
    preset.groups.push_back(std::move(group));
    ASSERT_TRUE(WritePresetFile(preset, folder.Windows("p.xml")));
    const std::string text = folder.Read("p.xml");
    EXPECT_NE(text.find("<maxScale>2.75</maxScale>"), std::string::npos) << text;
    // Direction and variance are written with two decimals, so 0.3333 becomes 0.33, which is what
    // is read back at the end.
    EXPECT_NE(text.find("dir=\"[0.50, 0.25, 1.00]\" variance=\"[0.33, 1.50]\""), std::string::npos)
        << text;

    Preset read;
    ASSERT_TRUE(ReadPresetFile(config, L"p", folder.Windows("p.xml"), read));
    ASSERT_EQ(read.groups.size(), 1u);
    EXPECT_EQ(read.groups[0]->maxScale, 2.75f);
    EXPECT_EQ(read.groups[0]->varianceLeft, 0.33);
    // Restores the C locale so later tests in the same process format numbers as usual.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace Cobblane
