/*
 * Checks the presets rollout: its combo box lists the configuration's presets in their stored
 * order, and picking one applies that preset to the edited object by its position in the list. The
 * Load and Save buttons are driven through scripted file dialogs. The fixture clears the recorded
 * file dialogs before and after each test and empties the configuration's presets afterwards, so
 * no test sees another's presets or dialogs. ClickAndChoose queues its answer on a scripted user
 * before clicking, so the dialog the click opens finds that answer waiting.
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

// Control ids on the presets page, as the ControlState strings below confirm for the combo box.
constexpr int kPresets = 1001, kLoad = 1070, kSave = 1010;

class PresetRolloutTest : public RolloutTest {
protected:
    void SetUp() override { WinStandIn::ClearFileDialogs(); }
    void TearDown() override {
        WinStandIn::ClearFileDialogs();
        // Presets live in the process-wide configuration, so they must be emptied here or the next
        // test would list them.
        PluginConfig::Get().presets.clear();
    }
    HWND Control(int id) { return GetDlgItem(Page(kPresetsPage), id); }
    // Presets as the install folder's would be listed, in the configuration's
    // order, which is not the alphabetical one.
    static void SetPresets(std::initializer_list<const wchar_t*> names) {
        // Each name gets a default preset with only its name set, appended in the order given,
        // which is the order the combo box must show.
        auto& presets = PluginConfig::Get().presets;
        presets.clear();
        for (const wchar_t* name : names) {
            presets.emplace_back();
            presets.back().name = name;
        }
    }
    // Clicks the button and answers its file dialog with the path, or
    // cancels it when the path is empty.
    void ClickAndChoose(int button, const std::wstring& path) {
        Driver::ScriptedUser user;
        if (path.empty())
            user.CancelFile();
        else
            user.ChooseFile(path);
        Driver::Click(Control(button));
        // Finished is false if the click opened no dialog to take the queued answer; the message
        // then prints what the scripted user still holds.
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }
};

}  // namespace

TEST_F(PresetRolloutTest, TheListShowsTheConfigurationsPresetsAndAPickAppliesThatPreset) {
    SetPresets({L"meadow_b.xml", L"Forest.xml", L"_rocks.xml"});
    struct Case {
        int index;
        std::string text;
        std::string selection;
    };
    // Index 1 selects Forest.xml, while -1 and 3, one past the last of three presets, both leave
    // the box with empty text and no selection.
    const Case cases[] = {{1, "Forest.xml", "1"}, {-1, "", "none"}, {3, "", "none"}};
    for (const Case& c : cases) {
        FakeScatterObject object;
        object.presetIndex = c.index;
        Open(object);
        EXPECT_EQ(ControlState(Page(kPresetsPage), kPresets),
                  "ComboBox id 1001 \"" + c.text +
                      "\" enabled visible items (\"meadow_b.xml\" \"Forest.xml\" "
                      "\"_rocks.xml\") sel " +
                      c.selection)
            << "preset index " << c.index;
        Close();
    }

    FakeScatterObject object;
    // The log is reset just before Open, so the tooltips read next come from this opening only.
    WinStandIn::ResetEventLog();
    Open(object);
    EXPECT_EQ(
        PageTooltips(Page(kPresetsPage)),
        (std::vector<std::wstring>{L"Load preset from file", L"Save current settings to file"}));
    // A pick applies by list position, not by alphabetical order: _rocks.xml is index 2 and
    // meadow_b.xml is index 0.
    ASSERT_TRUE(Driver::Select(Control(kPresets), L"_rocks.xml"));
    ASSERT_TRUE(Driver::Select(Control(kPresets), L"meadow_b.xml"));
    EXPECT_EQ(object.calls,
              (std::vector<std::string>{"ApplyPresetByIndex 2", "ApplyPresetByIndex 0"}));
    // With no edited object the pick reaches nothing, so the call count stays at the two above.
    SetEditedObject(nullptr);
    Driver::Select(Control(kPresets), L"Forest.xml");
    EXPECT_EQ(object.calls.size(), 2u) << "no object, nothing applied";
    // The object is set again before Close, which clears it once more.
    SetEditedObject(&object);
    Close();
}

TEST_F(PresetRolloutTest, LoadTakesAnExistingFileAndSaveAppendsTheExtension) {
    // An empty preset list still gives an enabled, visible combo box, with no items and no
    // selection.
    SetPresets({});
    FakeScatterObject object;
    Open(object);
    EXPECT_EQ(ControlState(Page(kPresetsPage), kPresets),
              "ComboBox id 1001 \"\" enabled visible items () sel none");

    const std::wstring preset =
        WinStandIn::Utf8ToWide(COBBLANE_SOURCE_DIR "/install/presets/") + L"missing.xml";
    // An empty path makes ClickAndChoose cancel the dialog.
    ClickAndChoose(kLoad, L"");
    EXPECT_TRUE(object.loadedFrom.empty()) << "cancelled";
    ClickAndChoose(kLoad, preset);
    EXPECT_TRUE(object.loadedFrom.empty()) << "a file that does not exist is refused";
    // Any existing file is accepted whatever its extension, and the object receives the exact path
    // chosen.
    const std::wstring existing = WinStandIn::Utf8ToWide(COBBLANE_SOURCE_DIR "/README.md");
    ClickAndChoose(kLoad, existing);
    EXPECT_EQ(object.loadedFrom, std::vector<std::wstring>{existing});

    struct Case {
        std::wstring typed;
        std::wstring saved;
    };
    // A 300-character name checks that a long path still gets the extension.
    const std::wstring longName = L"C:\\presets\\" + std::wstring(300, L'f');
    // Only a lowercase .xml ending is kept as typed: Forest.XML gets .xml appended, and a bare xml
    // with no dot becomes xml.xml.
    const Case cases[] = {
        {L"C:\\presets\\Forest", L"C:\\presets\\Forest.xml"},
        {L"C:\\presets\\Forest.xml", L"C:\\presets\\Forest.xml"},
        {L"C:\\presets\\Forest.XML", L"C:\\presets\\Forest.XML.xml"},
        {L"xml", L"xml.xml"},
        {longName, longName + L".xml"},
    };
    for (const Case& c : cases) {
        object.savedTo.clear();
        ClickAndChoose(kSave, c.typed);
        EXPECT_EQ(object.savedTo, std::vector<std::wstring>{c.saved});
    }
    object.savedTo.clear();
    ClickAndChoose(kSave, L"");
    EXPECT_TRUE(object.savedTo.empty()) << "cancelled";

    // The dialogs are recorded in the order shown; the first here was a Load and the last a Save,
    // so at least two are needed.
    const auto shown = WinStandIn::FileDialogs();
    ASSERT_GE(shown.size(), 2u);
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;
    const Filters filters{{L"Preset Config", L"*.xml"}, {L"Any File", L"*.*"}};
    EXPECT_FALSE(shown.front().save);
    EXPECT_EQ(shown.front().title, L"Select a config file");
    EXPECT_EQ(shown.front().filters, filters);
    // Load requires the path and the file to exist, while Save drops both flags and prompts before
    // overwriting.
    EXPECT_EQ(shown.front().flags,
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST |
                                 OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING));
    EXPECT_TRUE(shown.back().save);
    EXPECT_EQ(shown.back().title, L"Save as config file");
    EXPECT_EQ(shown.back().filters, filters);
    EXPECT_EQ(shown.back().flags,
              static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK |
                                 OFN_EXPLORER | OFN_ENABLESIZING));
    // Both kinds are owned by the host's main window, use the host's minimal hook and set no
    // default extension, so the appended .xml comes from the rollout and not from the dialog.
    for (const auto& dialog : shown) {
        EXPECT_EQ(dialog.owner, GetCOREInterface()->GetMAXHWnd());
        EXPECT_EQ(dialog.hook, &MaxSDK::MinimalMaxFileOpenHookProc);
        EXPECT_TRUE(dialog.defaultExtension.empty());
    }
    Close();
}
