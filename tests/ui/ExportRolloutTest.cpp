/*
 * Tests the Convert / Export rollout by driving its controls and reading back what reached a
 * FakeScatterObject. The first test opens the rollout with Instances grouping set and checks that
 * the rollout shows it. It then checks that ticks and commands push both grouping flags and that
 * the hooks read them while the rollout is open. The second test scripts the file dialog's answer
 * before each Export click and checks which path the object got and how that dialog was set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "DumpLines.h"
#include "RolloutTestModule.h"
#include "ScriptedUser.h"
#include "UserActions.h"
#include "win/file_dialogs.h"

using namespace Cobblane;

namespace {

// Control ids of the export page's buttons and grouping check boxes, looked up through Control.
constexpr int kToMesh = 1039, kToInstances = 1040, kExport = 1041;
constexpr int kByGroups = 1107, kByInstances = 1108;

class ExportRolloutTest : public RolloutTest {
protected:
    // Clearing the file dialog record on both ends keeps records from one test out of another's
    // count.
    void SetUp() override { WinStandIn::ClearFileDialogs(); }
    void TearDown() override { WinStandIn::ClearFileDialogs(); }
    HWND Control(int id) { return GetDlgItem(Page(kExportPage), id); }
};

}  // namespace

TEST_F(ExportRolloutTest, TheGroupingBoxesReachTheObjectWithEveryCommand) {
    FakeScatterObject object;
    object.groupByInstances = true;
    // The log is reset before Open so that PageTooltips sees only the tooltips this opening adds.
    WinStandIn::ResetEventLog();
    Open(object);
    OpenByTitle(kExportPage);
    HWND page = Page(kExportPage);
    EXPECT_EQ(ControlState(page, kByGroups),
              "Button id 1107 \"Group by Groups\" enabled visible unchecked");
    EXPECT_EQ(ControlState(page, kByInstances),
              "Button id 1108 \"Group by Instances\" enabled visible checked");
    EXPECT_EQ(
        PageTooltips(page),
        (std::vector<std::wstring>{
            L"Convert models into one mesh object", L"Convert models into individual instances",
            L"Export transformation matrices into a file", L"Group samples by generation groups",
            L"Group samples by their models"}));

    // A tick alone stores both flags, without a command button.
    Driver::Click(Control(kByGroups));
    EXPECT_TRUE(object.groupByGroups);
    EXPECT_TRUE(object.groupByInstances);
    Driver::Click(Control(kByInstances));
    EXPECT_FALSE(object.groupByInstances);
    // Both outputs start opposite to the expected values, so the assertions below prove that the
    // pull wrote them.
    bool byGroups = false, byInstances = true;
    EXPECT_TRUE(PullExportFlags(&object, byGroups, byInstances));
    EXPECT_TRUE(byGroups);
    EXPECT_FALSE(byInstances);

    Driver::Click(Control(kToMesh));
    Driver::Click(Control(kToInstances));
    EXPECT_EQ(object.calls, (std::vector<std::string>{"ConvertToMesh", "ConvertToInstances"}));
    // Two flag stores come from the ticks and one more from each command. So each command stores
    // the flags again before it acts: 2 + 2 = 4.
    EXPECT_EQ(object.flagsSet, 4);

    SetEditedObject(nullptr);
    Driver::Click(Control(kToMesh));
    Driver::Click(Control(kByGroups));
    // With no edited object, neither the command button nor the check box reaches the object, so
    // both counters keep their values.
    EXPECT_EQ(object.calls.size(), 2u) << "no object, no command";
    EXPECT_EQ(object.flagsSet, 4);
    SetEditedObject(&object);
    Close();
    EXPECT_FALSE(PullExportFlags(&object, byGroups, byInstances));
    EXPECT_FALSE(byGroups);
}

TEST_F(ExportRolloutTest, TheMatricesGoToTheChosenTextFile) {
    struct Case {
        const char* name;
        std::wstring chosen;  // empty: the user cancels
        std::wstring exported;
    };
    // The 280-character folder pushes the path past 260 characters, and the case checks that the
    // exported path keeps it whole.
    const std::wstring longFolder = L"C:\\" + std::wstring(280, L'd') + L"\\";
    // The cases show that ".txt" is added unless the name already ends in lower-case ".txt". For
    // example, "trees.TXT" becomes "trees.TXT.txt".
    const Case cases[] = {
        {"no extension", L"C:\\out\\trees", L"C:\\out\\trees.txt"},
        {"the extension", L"C:\\out\\trees.txt", L"C:\\out\\trees.txt"},
        {"upper case", L"C:\\out\\trees.TXT", L"C:\\out\\trees.TXT.txt"},
        {"another extension", L"C:\\out\\trees.csv", L"C:\\out\\trees.csv.txt"},
        {"short", L"t", L"t.txt"},
        {"longer than 260", longFolder + L"trees.txt", longFolder + L"trees.txt"},
        {"cancelled", L"", L""},
    };
    for (const Case& c : cases) {
        FakeScatterObject object;
        Open(object);
        OpenByTitle(kExportPage);
        // The record is cleared in each pass, so after the loop it holds only the last case's
        // dialog.
        WinStandIn::ClearFileDialogs();
        {
            Driver::ScriptedUser user;
            if (c.chosen.empty())
                user.CancelFile();
            else
                user.ChooseFile(c.chosen);
            Driver::Click(Control(kExport));
            // Finished is false while any scripted answer is still queued; Pending names what was
            // left.
            EXPECT_TRUE(user.Finished()) << c.name << ": " << user.Pending();
        }
        if (c.exported.empty())
            EXPECT_TRUE(object.exportedTo.empty()) << c.name;
        else
            EXPECT_EQ(object.exportedTo, std::vector<std::wstring>{c.exported}) << c.name;
        Close();
    }
    const auto shown = WinStandIn::FileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].save);
    EXPECT_EQ(shown[0].owner, GetCOREInterface()->GetMAXHWnd());
    EXPECT_EQ(shown[0].title, L"Save as text file");
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(shown[0].filters, (Filters{{L"Text File", L"*.txt"}, {L"Any File", L"*.*"}}));
    // The flag word is compared as a whole value.
    EXPECT_EQ(shown[0].flags, 0x880026u);
    EXPECT_EQ(shown[0].hook, &MaxSDK::MinimalMaxFileOpenHookProc);
    EXPECT_TRUE(shown[0].initialName.empty());
}
