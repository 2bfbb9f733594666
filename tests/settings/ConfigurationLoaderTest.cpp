#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestFiles.h"
#include "settings/ConfigurationLoader.h"
#include "win/registry_control.h"

namespace Cobblane {
namespace {

void SetInstallDirBytes(const std::vector<BYTE>& bytes, DWORD type = REG_SZ) {
    WinStandIn::ClearRegistry();
    WinStandIn::SetRegistryValue(HKEY_LOCAL_MACHINE, kInstallDirKey, kInstallDirValue, type, bytes);
}

// Stores each UTF-16 code unit low byte first. A character beyond the basic plane arrives as two
// units from the u"" literal, so u"\U0001F332" gives four bytes.
std::vector<BYTE> Utf16(const std::u16string& text) {
    std::vector<BYTE> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    return bytes;
}

// Takes a by value, so the case tables can chain Utf16(...) + nul without changing either operand.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ReadInstallDir, TakesWholeUtf16UnitsDropsOnlyTrailingNulsAndAppendsABackslash) {
    struct Case {
        const char* label;
        std::vector<BYTE> bytes;
        bool ok;
        std::wstring folder;
    };
    const std::vector<BYTE> nul = {0, 0};
    // Size limits: 1023 'a' units plus a NUL make exactly 2048 bytes, the largest accepted. 1024
    // units plus a NUL make 2050 bytes, and 1024 units plus one zero byte make 2049; both fail. A
    // lone trailing byte is dropped, whether or not a terminator comes before it.
    const Case cases[] = {
        {"with terminator", Utf16(u"C:\\Cobblane") + nul, true, L"C:\\Cobblane\\"},
        {"without terminator keeps its last character", Utf16(u"C:\\Cobblane"), true,
         L"C:\\Cobblane\\"},
        {"ending in a backslash ends in two", Utf16(u"C:\\Cobblane\\") + nul, true,
         L"C:\\Cobblane\\\\"},
        {"several trailing NULs", Utf16(u"D:\\x") + nul + nul + nul, true, L"D:\\x\\"},
        {"odd byte count after the terminator", Utf16(u"D:\\x") + nul + std::vector<BYTE>{0x41},
         true, L"D:\\x\\"},
        {"odd byte count without terminator", Utf16(u"D:\\xy") + std::vector<BYTE>{0x41}, true,
         L"D:\\xy\\"},
        {"a surrogate pair is one character", Utf16(u"C:\\\U0001F332") + nul, true,
         std::wstring(L"C:\\") + static_cast<wchar_t>(0x1F332) + L"\\"},
        {"the registry type is not looked at", Utf16(u"E:\\bin"), true, L"E:\\bin\\"},
        {"one byte", {0x43}, false, L""},
        {"empty value", {}, false, L""},
        {"only a terminator", nul, false, L""},
        {"largest value that fits", Utf16(std::u16string(1023, u'a')) + nul, true,
         std::wstring(1023, L'a') + L"\\"},
        {"larger than 2048 bytes", Utf16(std::u16string(1024, u'a')) + nul, false, L""},
        {"one byte larger than 2048 bytes",
         Utf16(std::u16string(1024, u'a')) + std::vector<BYTE>{0}, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the case whose label contains "type" stores its bytes as REG_BINARY; every other
        // case uses REG_SZ.
        SetInstallDirBytes(
            c.bytes, std::string(c.label).find("type") != std::string::npos ? REG_BINARY : REG_SZ);
        // Starts non-empty so that each failing case shows the folder cleared to L"" rather than
        // left alone.
        std::wstring folder = L"previous";
        EXPECT_EQ(ReadInstallDir(folder), c.ok);
        EXPECT_EQ(folder, c.folder);
    }
}

// Checks two failures, first with no key and then with the key but no value. The folder is reset
// to "previous" before each call so that both show it emptied.
TEST(ReadInstallDir, FailsWithoutTheKeyOrTheValue) {
    WinStandIn::ClearRegistry();
    std::wstring folder = L"previous";
    EXPECT_FALSE(ReadInstallDir(folder));
    EXPECT_EQ(folder, L"");
    WinStandIn::CreateRegistryKey(HKEY_LOCAL_MACHINE, kInstallDirKey);
    folder = L"previous";
    EXPECT_FALSE(ReadInstallDir(folder));
    EXPECT_EQ(folder, L"");
}

// An install folder with every kind of file: a library of two sets, a
// defaults file, a preset folder with one preset and a shape file.
class InstallFolder {
public:
    // The library holds two sets, Rocks with one model and an empty Trees, which is why the
    // standard cases expect 2 sets. shape.txt gives two vertices and one segment. bad_defaults.xml
    // sets minscale to 0.5 before an unknown element. The "empty" folder has no library file. The
    // registry value is written last, after the clear.
    InstallFolder() {
        files_.Write("models/lib.xml",
                     "<icons><layer_icon>li.bmp</layer_icon></icons>"
                     "<models><set name=\"Rocks\" filePath=\"r.max\"><model name=\"b1\"/></set>"
                     "<set name=\"Trees\"/></models>");
        files_.Write("defaults.xml",
                     "<defaults><minscale>0.25</minscale><limit>77</limit></defaults>");
        files_.Write("bad_defaults.xml", "<defaults><minscale>0.5</minscale><unknown/></defaults>");
        files_.Write("presets/One.xml", "<preset><group name=\"g\"/></preset>");
        files_.Write("shape.txt", "v 0 0 0\nv 1 0 0\nl 1 2\n");
        files_.MakeFolder("empty");
        WinStandIn::ClearRegistry();
        WinStandIn::SetRegistryString(HKEY_LOCAL_MACHINE, kInstallDirKey, kInstallDirValue,
                                      WindowsForm(files_.Native()));
    }
    // Writes config.xml at the folder's root. A case whose config is empty never calls this, so
    // config.xml is missing for it.
    void WriteConfig(const std::string& content) const { files_.Write("config.xml", content); }
    void Write(const std::string& relative, const std::string& content) const {
        files_.Write(relative, content);
    }
    // The folder in Windows form; every load, failing or not, is expected to put this into
    // installDir.
    std::wstring Windows() const { return files_.Windows(); }

private:
    TempFolder files_;
};

// The usual children, in the order icons, models folder, defaults, presets and shape. Folder names
// end in a backslash and are relative to the install folder, as the expected installDir +
// L"models\\li.bmp" shows.
const char* const kStandardChildren =
    "<icons><addgroup>add.bmp</addgroup></icons><modelsfolder>models\\</modelsfolder>"
    "<defaultsconfig>defaults.xml</defaultsconfig><presetfolder>presets\\</presetfolder>"
    "<viewportshapefile>shape.txt</viewportshapefile>";

std::string Plugin(const std::string& children) { return "<plugin>" + children + "</plugin>"; }

// sets, presets and vertices are the expected sizes of librarySets, presets and
// viewportShape.vertices. minScale is the expected groupDefaults.minScale. check makes any further
// assertions for its case.
struct LoadCase {
    const char* label;
    std::string config;  // empty: no config.xml
    bool ok;
    size_t sets, presets, vertices;
    double minScale;
    std::function<void(const PluginConfig&)> check;
};

TEST(LoadConfiguration, FollowsTheOrderOfConfigXmlAndStopsAtTheFirstFailingEntry) {
    const auto nothing = [](const PluginConfig&) {};
    const LoadCase cases[] = {
        {"standard order", Plugin(kStandardChildren), true, 2, 1, 2, 0.25,
         [](const PluginConfig& c) {
             // The add-group icon resolves against the install folder, while the layer icon below,
             // named in lib.xml, resolves against the models folder.
             EXPECT_EQ(c.GroupIconPath(GroupIcon::AddGroup), c.installDir + L"add.bmp");
             // An icon that config.xml never names gives an empty path.
             EXPECT_EQ(c.GroupIconPath(GroupIcon::CopyGroup), L"");
             EXPECT_EQ(c.SourceImagePath(SourceImage::LayerIcon), c.installDir + L"models\\li.bmp");
             ASSERT_EQ(c.presets.size(), 1u);
             EXPECT_EQ(c.presets[0].name, L"One.xml");
             const Group& g = *c.presets[0].groups.at(0);
             // The preset is read after defaults.xml, so its group takes minScale 0.25 and limit
             // 77 from that file. Its preloaded list holds both library sets.
             EXPECT_EQ(g.minScale, 0.25f);
             EXPECT_EQ(g.limit, 77);
             EXPECT_EQ(g.modelSets[PreloadedSets].size(), 2u);
             EXPECT_EQ(c.viewportShape.segments.size(), 1u);
         }},
        {"declaration first", "<?xml version=\"1.0\"?>\n" + Plugin(kStandardChildren), true, 2, 1,
         2, 0.25, nothing},
        {"comment first", "<!-- config -->" + Plugin(kStandardChildren), true, 2, 1, 2, 0.25,
         nothing},
        {"names in any case",
         "<PlugIn><ICONS><AddGroup>a.bmp</AddGroup></ICONS><ModelsFolder>models\\</ModelsFolder>"
         "<DefaultsConfig>defaults.xml</DefaultsConfig></PlugIn>",
         true, 2, 0, 0, 0.25,
         [](const PluginConfig& c) {
             EXPECT_EQ(c.GroupIconPath(GroupIcon::AddGroup), c.installDir + L"a.bmp");
         }},
        {"comment then declaration: no root",
         "<!-- x --><?xml version=\"1.0\"?>" + Plugin(kStandardChildren), false, 0, 0, 0, 1.0,
         nothing},
        {"two comments first: the node after the first is no root",
         "<!-- a --><!-- b -->" + Plugin(kStandardChildren), false, 0, 0, 0, 1.0, nothing},
        {"root with another name", "<config>" + std::string(kStandardChildren) + "</config>", false,
         0, 0, 0, 1.0, nothing},
        {"root second after any first node", "<a/>" + Plugin(kStandardChildren), true, 2, 1, 2,
         0.25, nothing},
        {"root third is not looked for", "<a/><b/>" + Plugin(kStandardChildren), false, 0, 0, 0,
         1.0, nothing},
        {"missing config.xml", "", false, 0, 0, 0, 1.0,
         [](const PluginConfig& c) { EXPECT_FALSE(c.installDir.empty()); }},
        {"broken config.xml reads nothing",
         "<plugin><modelsfolder>models\\</modelsfolder><defaultsconfig>defaults.xml</"
         "defaultsconfig>",
         false, 0, 0, 0, 1.0, nothing},
        {"presets before defaults and library take the built-in defaults",
         Plugin("<presetfolder>presets\\</presetfolder><modelsfolder>models\\</modelsfolder>"
                "<defaultsconfig>defaults.xml</defaultsconfig>"),
         true, 2, 1, 0, 0.25,
         [](const PluginConfig& c) {
             // Here the preset is read before the defaults and the library, so its group keeps the
             // built-in values: minScale 1, limit 50000 with the limit switched on, seed 0, random
             // orientation and no preloaded sets.
             const Group& g = *c.presets.at(0).groups.at(0);
             EXPECT_EQ(g.minScale, 1.0f);
             EXPECT_EQ(g.limit, 50000);
             EXPECT_TRUE(g.useLimit);
             EXPECT_EQ(g.seed, 0);
             EXPECT_TRUE(g.randomOrientation);
             EXPECT_TRUE(g.modelSets[PreloadedSets].empty());
         }},
        {"a models folder without library files stops the load",
         Plugin(
             "<modelsfolder>empty\\</modelsfolder><defaultsconfig>defaults.xml</defaultsconfig>"),
         false, 0, 0, 0, 1.0, nothing},
        {"a failing defaults file stops the load and keeps what it read",
         Plugin("<modelsfolder>models\\</modelsfolder><defaultsconfig>bad_defaults.xml</"
                "defaultsconfig>"
                "<presetfolder>presets\\</presetfolder>"),
         false, 2, 0, 0, 0.5, nothing},
        {"a missing preset folder adds nothing and goes on",
         Plugin(
             "<presetfolder>none\\</presetfolder><viewportshapefile>shape.txt</viewportshapefile>"),
         true, 0, 0, 2, 1.0, nothing},
        {"a missing shape file is no failure",
         Plugin("<viewportshapefile>none.txt</viewportshapefile><defaultsconfig>defaults.xml</"
                "defaultsconfig>"),
         true, 0, 0, 0, 0.25, nothing},
        {"unknown elements, comments and text are passed over",
         Plugin("<!-- c --><colour>red</colour>text<defaultsconfig>defaults.xml</defaultsconfig>"),
         true, 0, 0, 0, 0.25, nothing},
    };
    // Each case builds a fresh InstallFolder, which resets both the files and the registry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InstallFolder install;
        if (!c.config.empty()) install.WriteConfig(c.config);
        PluginConfig config;
        EXPECT_EQ(LoadConfiguration(config), c.ok);
        // The registry is read before config.xml is looked at, so installDir is set even in the
        // failing cases.
        EXPECT_EQ(config.installDir, install.Windows());
        EXPECT_EQ(config.librarySets.size(), c.sets);
        EXPECT_EQ(config.presets.size(), c.presets);
        EXPECT_EQ(config.viewportShape.vertices.size(), c.vertices);
        // A minScale of 1.0 is the built-in value; it shows the defaults file was never reached. A
        // value of 0.5 shows bad_defaults.xml was read up to its failure.
        EXPECT_EQ(config.groupDefaults.minScale, c.minScale);
        c.check(config);
    }
}

// With no registry value the reload fails before reading anything. loaded stays false and the
// limit keeps its built-in 50000.
TEST(LoadConfiguration, WithoutTheRegistryValueNothingIsRead) {
    WinStandIn::ClearRegistry();
    PluginConfig config;
    EXPECT_FALSE(ReloadConfiguration(config));
    EXPECT_FALSE(config.loaded);
    EXPECT_TRUE(config.installDir.empty());
    EXPECT_TRUE(config.librarySets.empty());
    EXPECT_EQ(config.groupDefaults.limit, 50000);
}

// One install folder yields exactly 2 sets, 1 preset, 2 vertices and 1 segment. Larger counts
// would mean a reload appended to the old lists instead of replacing them.
void ExpectEachEntryOnce(const PluginConfig& config) {
    EXPECT_EQ(config.librarySets.size(), 2u);
    EXPECT_EQ(config.presets.size(), 1u);
    EXPECT_EQ(config.viewportShape.vertices.size(), 2u);
    EXPECT_EQ(config.viewportShape.segments.size(), 1u);
}

// Reloads three times into the same config object to show that the lists are replaced each time.
TEST(ReloadConfiguration, ListsEveryEntryOnceHoweverOftenItRuns) {
    InstallFolder install;
    install.WriteConfig(Plugin(kStandardChildren));
    PluginConfig config;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(ReloadConfiguration(config));
        EXPECT_TRUE(config.loaded);
        ExpectEachEntryOnce(config);
    }
}

// The first load fails but keeps what it read, with loaded still false. The second load must
// replace those entries, not add to them.
TEST(ReloadConfiguration, ListsEveryEntryOnceAfterAFailedFirstLoad) {
    InstallFolder install;
    // The library, presets and shape are read, then the defaults file fails.
    install.WriteConfig(
        Plugin("<modelsfolder>models\\</modelsfolder><presetfolder>presets\\</presetfolder>"
               "<viewportshapefile>shape.txt</viewportshapefile>"
               "<defaultsconfig>bad_defaults.xml</defaultsconfig>"));
    PluginConfig config;
    EXPECT_FALSE(ReloadConfiguration(config));
    EXPECT_FALSE(config.loaded);
    ExpectEachEntryOnce(config);

    install.WriteConfig(Plugin(kStandardChildren));
    EXPECT_TRUE(ReloadConfiguration(config));
    EXPECT_TRUE(config.loaded);
    ExpectEachEntryOnce(config);

    // A shutdown reset empties the library only.
    config.ResetConfiguration();
    // After the reset, presets still holds its one entry while librarySets is empty.
    EXPECT_FALSE(config.loaded);
    EXPECT_TRUE(config.librarySets.empty());
    EXPECT_EQ(config.presets.size(), 1u);
}

}  // namespace
}  // namespace Cobblane
