#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "settings/ConfigurationLoader.h"
#include "settings/PresetFile.h"
#include "win/registry_control.h"
#include "win_api.h"

namespace Cobblane {
namespace {

// The repository's sample install folder, as the registry names it.
void PointRegistryAtSampleInstall() {
    // Clears the registry first so that no value left by another test is read alongside the
    // install folder value.
    WinStandIn::ClearRegistry();
    WinStandIn::SetRegistryString(HKEY_LOCAL_MACHINE, kInstallDirKey, kInstallDirValue,
                                  WindowsForm(COBBLANE_SOURCE_DIR "/install"));
}

// Turns the Windows-form path back into a native one before checking it. Only regular files count,
// so a path that names a folder fails.
bool FileExists(const std::wstring& windowsPath) {
    return std::filesystem::is_regular_file(NativePath(WideToUtf8(windowsPath)));
}

TEST(SampleInstall, LoadsLibraryPresetsDefaultsIconsAndShape) {
    PointRegistryAtSampleInstall();
    PluginConfig config;
    // The readers fill the local configuration passed in, leaving the process-wide one alone.
    ASSERT_TRUE(ReloadConfiguration(config));
    EXPECT_TRUE(config.loaded);

    for (const auto& icon : config.groupIcons) EXPECT_TRUE(FileExists(icon)) << WideToUtf8(icon);
    for (const auto& image : config.sourceImages)
        EXPECT_TRUE(FileExists(image)) << WideToUtf8(image);

    ASSERT_EQ(config.librarySets.size(), 3u);
    EXPECT_EQ(config.librarySets[0].name, L"Rocks");
    EXPECT_EQ(config.librarySets[1].name, L"Trees");
    EXPECT_EQ(config.librarySets[2].name, L"Grass");
    EXPECT_EQ(config.librarySets[0].models.size(), 3u);
    for (const auto& set : config.librarySets) {
        EXPECT_TRUE(FileExists(set.filePath)) << WideToUtf8(set.filePath);
        EXPECT_TRUE(FileExists(set.thumbnailPath)) << WideToUtf8(set.thumbnailPath);
        EXPECT_TRUE(FileExists(set.iconPath)) << WideToUtf8(set.iconPath);
    }

    // The expected values are those in the sample install's defaults file.
    EXPECT_EQ(config.groupDefaults.minScale, 0.8);
    EXPECT_EQ(config.groupDefaults.maxDistance, 3.0);
    EXPECT_EQ(config.groupDefaults.limit, 20000);
    EXPECT_EQ(config.groupDefaults.seed, 1);

    ASSERT_EQ(config.presets.size(), 2u);
    const Preset& forest = config.presets[0];
    EXPECT_EQ(forest.name, L"Forest.xml");
    ASSERT_EQ(forest.groups.size(), 2u);
    const Group& trees = *forest.groups[0];
    EXPECT_EQ(trees.name, L"Trees");
    EXPECT_EQ(trees.limit, 500);
    ASSERT_EQ(trees.modelSets[PreloadedSets].size(), 3u);
    EXPECT_TRUE(trees.modelSets[PreloadedSets][1].enabled);
    EXPECT_EQ(trees.modelSets[PreloadedSets][1].models[0].probability, 0.7f);
    EXPECT_FALSE(trees.modelSets[PreloadedSets][0].enabled);
    const Group& undergrowth = *forest.groups[1];
    EXPECT_TRUE(undergrowth.maskTexture.invert);
    ASSERT_EQ(undergrowth.modelSets[LayerObjects].size(), 1u);
    // A layer-object set gets the configuration's layer icon image as its icon path.
    EXPECT_EQ(undergrowth.modelSets[LayerObjects][0].iconPath,
              config.SourceImagePath(SourceImage::LayerIcon));

    const Preset& slope = config.presets[1];
    EXPECT_EQ(slope.name, L"Rocky Slope.xml");
    EXPECT_FALSE(slope.convexHull);
    ASSERT_EQ(slope.groups.size(), 1u);
    EXPECT_FALSE(slope.groups[0]->randomOrientation);
    EXPECT_EQ(slope.groups[0]->varianceLeft, 0.25);

    EXPECT_EQ(config.viewportShape.vertices.size(), 16u);
    EXPECT_EQ(config.viewportShape.segments.size(), 13u);
}

// Asserts loaded is false at the start, which holds only if no earlier test left the process-wide
// configuration loaded. Reloading twice must succeed and must not duplicate entries, so the counts
// stay at 3 and 2.
TEST(SampleInstall, ProcessWideConfigurationLoadsThroughTheSameReaders) {
    PointRegistryAtSampleInstall();
    PluginConfig& config = PluginConfig::Get();
    ASSERT_FALSE(config.loaded);
    EXPECT_TRUE(ReloadConfiguration());
    EXPECT_TRUE(ReloadConfiguration());
    EXPECT_EQ(config.librarySets.size(), 3u);
    EXPECT_EQ(config.presets.size(), 2u);
    // New groups now start from the loaded defaults.
    EXPECT_EQ(Group().limit, 20000);

    Preset preset;
    // ReadPresetFile reads a single preset given its name and Windows-form path. The path is built
    // by appending to installDir, which therefore must end in a backslash.
    EXPECT_TRUE(ReadPresetFile(L"Forest", config.installDir + L"presets\\Forest.xml", preset));
    EXPECT_EQ(preset.groups.at(0)->modelSets[PreloadedSets].size(), 3u);

    // The free ResetConfiguration acts on the process-wide configuration, as the checks on config
    // that follow show.
    ResetConfiguration();
    EXPECT_FALSE(config.loaded);
    EXPECT_TRUE(config.librarySets.empty());
    // Other suites expect the built-in configuration.
    config = PluginConfig();
}

}  // namespace
}  // namespace Cobblane
