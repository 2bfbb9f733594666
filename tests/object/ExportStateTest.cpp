/*
 * Tests Tessmoor::ExportMatrices end to end. Each case builds model records and groups of samples
 * by hand, exports to a path given in Windows form, and compares the written bytes with a golden
 * text or with lines formatted by a classic-locale stream. Each line holds a quoted group name, a
 * quoted library file (empty for a scene model), a quoted model name and sixteen numbers, then
 * CRLF. SetUp gives each process its own temp folder. TearDown deletes the object and clears the
 * folder, the scene and the library sets, so no case sees another's state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"

using namespace Cobblane;

namespace {

using DistributionLibrary::Sample;

class ExportStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event log is kept across tests, so it is emptied here; otherwise the message box
        // counts would include boxes shown by earlier tests.
        WinStandIn::ResetEventLog();
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The object is released through DeleteThis. It stays null in a test that never builds
        // one.
        if (object) object->DeleteThis();
        std::filesystem::remove_all(folder);
        HostApp::ResetScene();
        // The library sets live in the configuration returned by PluginConfig::Get, not in the
        // fixture, so sets added by BuildScene would otherwise reach the next test.
        PluginConfig::Get().librarySets.clear();
    }

    // The path in Windows form, as the save dialog hands it over.
    static std::wstring WindowsPath(const std::string& native) {
        // For example, "/tmp/export_test_42/m.txt" becomes L"\\tmp\\export_test_42\\m.txt", so the
        // export must take backslash paths even on this platform.
        std::wstring path = Utf8ToWide(native);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return path;
    }

    static std::string ReadBytes(const std::string& native) {
        std::ifstream in(native, std::ios::binary);
        // The file is read in binary mode so the CRLF endings reach the comparison unchanged. A
        // file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    GroupId AddGroup(const std::wstring& name, bool visible) {
        std::unique_ptr<Group> group = object->NewGroup();
        group->name = name;
        group->visible = visible;
        // The returned id, not the group's position, is the key into deletion.keepBits.
        return object->AdoptGroup(std::move(group));
    }

    // Indexes by position in object->groups, which follows the order in which AddGroup adopted the
    // groups, because BuildScene clears the object's own groups first.
    Group& GroupAt(size_t i) { return *object->groups[i]; }

    // Two library sets, so that the record's own set index shows; a scene
    // model whose name holds a character above 255, a library model of set
    // 1 (the library map names set 0 for its slot) and a library model whose
    // set the configuration no longer has.
    void BuildScene() {
        auto& sets = PluginConfig::Get().librarySets;
        sets.emplace_back(L"Stones", L"C:\\Library\\Stones.max", L"", L"");
        sets.emplace_back(L"Trees", L"C:\\Library\\Trees.max", L"", L"");
        object = new Tessmoor(false);
        // The constructor's own groups are removed so that only the groups added below can produce
        // lines.
        object->groups.clear();
        auto& records = object->models.records;
        records.resize(3);
        // The golden line writes this name as "Box?". A character above 255 becomes '?', while the
        // é of the group name is written as the single byte \xE9.
        records[0].name = L"Box\u0141";
        records[1].name = L"Pine";
        records[1].fromLibrary = true;
        records[1].libraryIndex = 1;
        records[2].name = L"Lost";
        records[2].fromLibrary = true;
        records[2].libraryIndex = 7;
        object->models.libraryMap[ModelKey{0, 0, 0}] = 1;

        const GroupId first = AddGroup(L"Caf\u00e9 \"A\"", true);
        // The golden line shows the last three arguments as the translation row: 123456789 is
        // written as 1.23457e+08, with six significant digits.
        Sample turned = ScaledAt(1, 123456789.0, -0.5, 1e-7);
        // c is cos 45°, so rows 0 and 1 turn the sample by 45° about z, while m[2][2] doubles z.
        // Each entry c is written as 0.707107.
        const double c = 0.70710678118654752;
        turned.transform.m[0][0] = c;
        turned.transform.m[0][1] = c;
        turned.transform.m[1][0] = -c;
        turned.transform.m[1][1] = c;
        turned.transform.m[2][2] = 2.0;
        // Models of the six samples are 0, -1, 1, 1, 2 and 3. The golden file has no line for -1
        // or 3, which lie outside the three records. The line for model 2 ("Lost") has an empty
        // library path because set 7 does not exist. Sample 3 is missing because it is marked
        // deleted below.
        GroupAt(0).samples = {ScaledAt(0, 10, 0, 2.5), ScaledAt(-1, 5, 5, 5), turned,
                              ScaledAt(1, 7, 7, 7),    ScaledAt(2, 0, 0, 0),  ScaledAt(3, 9, 9, 9)};
        AddGroup(L"Hidden", false);
        GroupAt(1).samples = {ScaledAt(0, 1, 1, 1)};
        AddGroup(L"Last", true);
        // Freezing does not keep a group out of the export: its sample is the golden file's last
        // line.
        GroupAt(2).frozen = true;
        GroupAt(2).samples = {ScaledAt(1, 1, 2, 3)};
        // Sample 3 of the first group is deleted but not yet committed.
        object->deletion.deletionPending = true;
        // keepBits holds one flag per sample position of the group, and false at index 3 marks
        // ScaledAt(1, 7, 7, 7) as deleted.
        object->deletion.keepBits[first] = {true, true, true, false, true, true};
    }

    // The process id keeps parallel test runs in separate folders.
    const std::string folder =
        ::testing::TempDir() + "export_test_" + std::to_string(getpid()) + "/";
    Tessmoor* object = nullptr;
};

}  // namespace

TEST_F(ExportStateTest, SceneMatchesTheGoldenFile) {
    BuildScene();
    HookRecorder hooks;
    const std::string file = folder + "matrices.txt";
    ASSERT_TRUE(object->ExportMatrices(WindowsPath(file)));
    const std::string golden =
        "\"Caf\xE9 \"A\"\";\"\";\"Box?\";1;0;0;0;0;1;0;0;0;0;1;0;10;0;2.5;1\r\n"
        "\"Caf\xE9 \"A\"\";\"C:\\Library\\Trees.max\";\"Pine\";"
        "0.707107;0.707107;0;0;-0.707107;0.707107;0;0;0;0;2;0;1.23457e+08;-0.5;1e-07;1\r\n"
        "\"Caf\xE9 \"A\"\";\"\";\"Lost\";1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1\r\n"
        "\"Last\";\"C:\\Library\\Trees.max\";\"Pine\";1;0;0;0;0;1;0;0;0;0;1;0;1;2;3;1\r\n";
    EXPECT_EQ(ReadBytes(file), golden);
    EXPECT_EQ(hooks.Count("ShowErrorMessage"), 0);
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);
    // The pending flag and all six samples survive the export, so ExportMatrices only reads the
    // deletion state.
    EXPECT_TRUE(object->deletion.deletionPending) << "the export commits nothing";
    EXPECT_EQ(GroupAt(0).samples.size(), 6u);

    // Once the deletion is no longer pending, the sample is exported again.
    object->deletion.deletionPending = false;
    ASSERT_TRUE(object->ExportMatrices(WindowsPath(file)));
    // With the deletion no longer pending, keepBits is ignored and the second "Pine" sample's
    // translation 7, 7, 7 reaches the file.
    EXPECT_NE(ReadBytes(file).find("\"Pine\";1;0;0;0;0;1;0;0;0;0;1;0;7;7;7;1\r\n"),
              std::string::npos);
}

TEST_F(ExportStateTest, OnlyHiddenGroupsEmptyAnExistingFile) {
    BuildScene();
    for (auto& entry : object->groups) entry->visible = false;
    const std::string file = folder + "old.txt";
    // The file is created with content first, to show that the export truncates it rather than
    // leaving it.
    std::ofstream(file) << "old contents";
    EXPECT_TRUE(object->ExportMatrices(WindowsPath(file)));
    EXPECT_TRUE(std::filesystem::exists(file));
    // With no visible group the file still exists, but it is empty and the call still reports
    // success.
    EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(ExportStateTest, AFileThatCannotBeWrittenFailsWithAnErrorBox) {
    struct Case {
        const char* name;
        std::string path;
    };
    // The first two paths cannot be opened at all: one is a directory and the other's parent does
    // not exist.
    std::vector<Case> cases = {
        {"a folder", folder},
        {"a missing folder", folder + "missing/matrices.txt"},
    };
    // Opens, but every write fails for want of space.
    if (std::filesystem::exists("/dev/full")) cases.push_back({"a full device", "/dev/full"});
    BuildScene();
    for (const Case& c : cases) {
        // The log and the hook recorder are renewed per case, so each case must show exactly one
        // box of its own.
        WinStandIn::ResetEventLog();
        HookRecorder hooks;
        EXPECT_FALSE(object->ExportMatrices(WindowsPath(c.path))) << c.name;
        EXPECT_EQ(hooks.Count("ShowErrorMessage"), 1) << c.name;
        const auto boxes = WinStandIn::Events(WinStandIn::EventKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, L"Error") << c.name;
        EXPECT_FALSE(boxes[0].text.empty()) << c.name;
    }
    // The failing case "a folder" targets the folder itself, which must still be a directory
    // afterwards.
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the folder is left as it was";
}

// Every number of a line, as the classic-locale stream that wrote the file
// before wrote a double by default.
TEST_F(ExportStateTest, AwkwardNumbersAreWrittenAsTheClassicStreamWroteThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double values[12];
    };
    const std::vector<Case> cases = {
        {"zeros and signs", {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 10.0, -10.0, 100.0, 0.25}},
        {"tiny", {1e-7, -1e-7, 1e-5, 0.0001, 0.00012345678, 4.9e-324, -2.2250738585072014e-308,
                  1e-320, 1e-100, 3.0e-5, -0.000099999, 1.5e-10}},
        {"huge", {1e6, -1e6, 999999.0, 123456789.0, 1e21, 1.7976931348623157e308,
                  -1.7976931348623157e308, 4294967296.0, 1e15, 12345678.9, 1e100, -3.5e7}},
        {"rounding",
         {999999.5, 999999.4, 0.00009999995, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0, 1.0000005, 2.5e-5,
          123456.5, 0.70710678118654752, 9.9999995, 0.000123456789}},
        {"not finite", {inf, -inf, nan, -nan, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}},
    };
    object = new Tessmoor(false);
    object->groups.clear();
    object->models.records.resize(1);
    object->models.records[0].name = L"Box";
    AddGroup(L"G", true);
    std::string expected;
    for (const Case& c : cases) {
        Sample sample;
        sample.model = 0;
        // Fills rows 0 to 3 row by row: k = 10 lands in m[3][1], the y of the translation.
        for (int k = 0; k < 12; ++k) sample.transform.m[k / 3][k % 3] = c.values[k];
        GroupAt(0).samples.push_back(sample);
        std::ostringstream line;
        // The classic locale fixes '.' as the decimal point whatever the global locale is, and the
        // default stream format gives six significant digits, e.g. 1e21 as 1e+21.
        line.imbue(std::locale::classic());
        line << "\"G\";\"\";\"Box\";";
        const auto& m = sample.transform.m;
        // Rows 0 to 2 each close with ";0;" and the translation row with ";1", the same layout as
        // the golden lines.
        for (int r = 0; r < 3; ++r) line << m[r][0] << ';' << m[r][1] << ';' << m[r][2] << ";0;";
        line << m[3][0] << ';' << m[3][1] << ';' << m[3][2] << ";1\r\n";
        expected += line.str();
    }
    const std::string file = folder + "awkward.txt";
    ASSERT_TRUE(object->ExportMatrices(WindowsPath(file)));
    const std::string written = ReadBytes(file);
    std::istringstream got(written), want(expected);
    std::string gotLine, wantLine;
    // Comparing line by line names the case that differs. The final whole-text comparison also
    // catches extra or missing bytes after the last line.
    for (const Case& c : cases) {
        std::getline(got, gotLine);
        std::getline(want, wantLine);
        EXPECT_EQ(gotLine, wantLine) << c.name;
    }
    EXPECT_EQ(written, expected);
}

// A file larger than one write block holds every line once, in order.
TEST_F(ExportStateTest, ManyLinesAreWrittenWholeAndInOrder) {
    object = new Tessmoor(false);
    object->groups.clear();
    object->models.records.resize(1);
    object->models.records[0].name = L"Box";
    AddGroup(L"G", true);
    // At roughly fifty bytes a line, 40000 lines make a file of about two megabytes.
    const int count = 40000;
    for (int i = 0; i < count; ++i) GroupAt(0).samples.push_back(ScaledAt(0, i, -i, 0.5 * i));
    const std::string file = folder + "many.txt";
    ASSERT_TRUE(object->ExportMatrices(WindowsPath(file)));
    std::istringstream lines(ReadBytes(file));
    std::string line;
    int read = 0;
    // getline splits on '\n' only, so each line keeps its '\r', which is why the expected text
    // ends in ";1\r".
    while (std::getline(lines, line)) {
        std::ostringstream want;
        want.imbue(std::locale::classic());
        want << "\"G\";\"\";\"Box\";1;0;0;0;0;1;0;0;0;0;1;0;" << double(read) << ';'
             << double(-read) << ';' << 0.5 * read << ";1\r";
        // ASSERT stops at the first bad line instead of reporting thousands of failures after a
        // shifted line.
        ASSERT_EQ(line, want.str()) << "line " << read;
        ++read;
    }
    // A line lost or doubled anywhere shifts every later comparison, and a short file ends before
    // count lines, so this check catches a truncated file.
    EXPECT_EQ(read, count);
}
