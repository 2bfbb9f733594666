// The common file dialogs: what they show, what the scripted user or the
// queued answers choose, the paths they refuse, and a path too long for the
// caller's buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptedUser.h"
#include "win/event_log.h"
#include "win/file_dialogs.h"
#include "win/wide_text.h"
#include "win/win_system.h"
#include "win_api.h"

namespace {

// The hook only needs a distinct address for the recorded dialog to report; it is never expected
// to do anything.
UINT_PTR CALLBACK Hook(HWND, UINT, WPARAM, LPARAM) { return 0; }

class WinFileDialogTest : public ::testing::Test {
protected:
    // Dialog and event records persist between tests, so both are cleared; the folder carries the
    // process id so separate processes running these tests use different folders.
    void SetUp() override {
        WinStandIn::ClearFileDialogs();
        WinStandIn::ResetEventLog();
        folder = std::filesystem::temp_directory_path() /
                 ("cobblane_file_dialog_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        existing = Wide(folder / "there.txt");
        // there.txt gives the tests a file that already exists, for overwrite prompts and
        // must-exist checks.
        std::ofstream(folder / "there.txt") << "x";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        WinStandIn::ClearFileDialogs();
    }

    static std::wstring Wide(const std::filesystem::path& p) {
        return WinStandIn::Utf8ToWide(p.string());
    }
    // The filter is a list of description and pattern pairs ending in an empty string; the file
    // buffer is the fixture's 260-character array, and the hook is always set but used only with
    // OFN_ENABLEHOOK.
    OPENFILENAMEW Settings(DWORD flags) {
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = nullptr;
        ofn.lpstrFilter = L"Text File\0*.txt\0Any File\0*.*\0";
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = 260;
        ofn.lpstrTitle = L"Save as text file";
        ofn.Flags = flags;
        ofn.lpfnHook = Hook;
        return ofn;
    }

    std::filesystem::path folder;
    std::wstring existing;
    wchar_t buffer[260] = {};
};

TEST_F(WinFileDialogTest, TheChosenPathComesBackAndTheDialogIsRecordedAsShown) {
    OPENFILENAMEW ofn = Settings(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK |
                                 OFN_EXPLORER | OFN_ENABLESIZING);
    wchar_t title[32] = {};
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 32;
    const std::wstring path = Wide(folder / "out.data.txt");
    {
        Driver::ScriptedUser user;
        user.ChooseFile(path);
        ASSERT_TRUE(GetSaveFileNameW(&ofn));
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }
    EXPECT_EQ(std::wstring(buffer), path);
    EXPECT_EQ(std::wstring(title), L"out.data.txt");
    EXPECT_EQ(std::wstring(buffer + ofn.nFileOffset), L"out.data.txt");
    // nFileOffset points at the name after the last separator and nFileExtension at the text after
    // its last dot, so "out.data.txt" gives "txt".
    EXPECT_EQ(std::wstring(buffer + ofn.nFileExtension), L"txt");

    const auto shown = WinStandIn::FileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].save);
    EXPECT_EQ(shown[0].title, L"Save as text file");
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;
    EXPECT_EQ(shown[0].filters, (Filters{{L"Text File", L"*.txt"}, {L"Any File", L"*.*"}}));
    // The flags as given are 0x2 + 0x4 + 0x20 + 0x80000 + 0x800000 = 0x880026.
    EXPECT_EQ(shown[0].flags, 0x880026u);
    EXPECT_EQ(shown[0].bufferSize, 260u);
    EXPECT_EQ(shown[0].hook, &Hook);
    EXPECT_EQ(shown[0].chosen, path);
}

TEST_F(WinFileDialogTest, ACancelOrNoAnswerReturnsFalseWithoutAnError) {
    OPENFILENAMEW ofn = Settings(OFN_EXPLORER);
    {
        Driver::ScriptedUser user;
        user.CancelFile();
        EXPECT_FALSE(GetOpenFileNameW(&ofn));
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }
    // A cancel is not an error, so the extended error stays 0.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    WinStandIn::QueueFileDialogCancel();
    EXPECT_FALSE(GetOpenFileNameW(&ofn)) << "a queued cancel";
    // With no scripted user and nothing queued, the dialog fails as if cancelled.
    EXPECT_FALSE(GetOpenFileNameW(&ofn)) << "nobody answers";
    WinStandIn::QueueFileDialogAnswer(existing);
    EXPECT_TRUE(GetOpenFileNameW(&ofn)) << "a queued path";
    EXPECT_EQ(std::wstring(buffer), existing);
    // Every call is recorded as shown, failed or not: the scripted cancel, the queued cancel, the
    // unanswered one and the queued path.
    EXPECT_EQ(WinStandIn::FileDialogs().size(), 4u);
}

TEST_F(WinFileDialogTest, PathsTheFlagsForbidAreRefusedAndTheUserAskedAgain) {
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        std::wstring first;
        // overwriteAnswer is the reply to the overwrite box, 0 when no box is expected, and
        // firstTaken says whether the first path is accepted.
        int overwriteAnswer;  // 0: no box expected
        bool firstTaken;
    };
    const std::wstring missing = Wide(folder / "missing.xml");
    const std::wstring noFolder = Wide(folder / "nowhere" / "a.xml");
    const Case cases[] = {
        {"missing file to open", false, OFN_FILEMUSTEXIST, missing, 0, false},
        {"missing folder to open", false, OFN_PATHMUSTEXIST, noFolder, 0, false},
        {"missing file without the flag", false, OFN_PATHMUSTEXIST, missing, 0, true},
        {"overwrite declined", true, OFN_OVERWRITEPROMPT, existing, IDNO, false},
        {"overwrite accepted", true, OFN_OVERWRITEPROMPT, existing, IDYES, true},
        {"overwrite without the flag", true, 0, existing, 0, true},
    };
    for (const Case& c : cases) {
        WinStandIn::ClearFileDialogs();
        WinStandIn::ResetEventLog();
        OPENFILENAMEW ofn = Settings(c.flags);
        // An existing file to open, a new one to save.
        const std::wstring second = Wide(folder / (c.save ? "fresh.xml" : "second.xml"));
        // second.xml is created for the open cases so the retry passes the must-exist checks,
        // while fresh.xml is new so saving it raises no second overwrite box.
        if (!c.save) std::ofstream(folder / "second.xml") << "y";
        {
            Driver::ScriptedUser user;
            user.ChooseFile(c.first);
            if (c.overwriteAnswer) user.AnswerBox(c.overwriteAnswer);
            if (!c.firstTaken) user.ChooseFile(second);
            const BOOL chosen = c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
            EXPECT_TRUE(chosen) << c.name;
            EXPECT_TRUE(user.Finished()) << c.name << ": " << user.Pending();
        }
        EXPECT_EQ(std::wstring(buffer), c.firstTaken ? c.first : second) << c.name;
        const auto shown = WinStandIn::FileDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        // A refused path is recorded on the same dialog rather than opening another.
        EXPECT_EQ(shown[0].refused.size(), c.firstTaken ? 0u : 1u) << c.name;
        const auto boxes = WinStandIn::MessageBoxes();
        ASSERT_EQ(boxes.size(), c.overwriteAnswer ? 1u : 0u) << c.name;
        if (c.overwriteAnswer) {
            // The overwrite box takes the dialog's title as its caption.
            EXPECT_EQ(boxes[0].caption, L"Save as text file") << c.name;
            EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONWARNING) << c.name;
        }
    }
}

TEST_F(WinFileDialogTest, TheDefaultExtensionGoesOnlyOnANameWithoutOne) {
    struct Case {
        std::wstring typed;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\out\\Forest", L"C:\\out\\Forest.xml"},
        {L"C:\\out\\Forest.txt", L"C:\\out\\Forest.txt"},
        {L"C:\\out.d\\Forest", L"C:\\out.d\\Forest.xml"},
    };
    for (const Case& c : cases) {
        OPENFILENAMEW ofn = Settings(0);
        ofn.lpstrDefExt = L"xml";
        WinStandIn::QueueFileDialogAnswer(c.typed);
        ASSERT_TRUE(GetSaveFileNameW(&ofn));
        EXPECT_EQ(std::wstring(buffer), c.expected);
    }
}

TEST_F(WinFileDialogTest, APathLongerThanTheBufferFailsWithTheSizeItNeeds) {
    OPENFILENAMEW ofn = Settings(0);
    const std::wstring fits(259, L'a');
    WinStandIn::QueueFileDialogAnswer(fits);
    // 259 characters and the terminator exactly fill the 260-character buffer.
    EXPECT_TRUE(GetSaveFileNameW(&ofn)) << "259 characters and the terminator fill 260";

    const std::wstring tooLong(260, L'b');
    WinStandIn::QueueFileDialogAnswer(tooLong);
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The 260-character path needs 261 characters with its terminator; on failure that size is
    // written into the buffer's first character.
    EXPECT_EQ(static_cast<unsigned>(buffer[0]), 261u);

    std::vector<wchar_t> large(32768);
    ofn.lpstrFile = large.data();
    ofn.nMaxFile = static_cast<DWORD>(large.size());
    WinStandIn::QueueFileDialogAnswer(tooLong);
    // The same path fits the 32768-character buffer.
    EXPECT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(large.data()), tooLong);
}

TEST_F(WinFileDialogTest, BadSettingsFailBeforeAnythingIsShown) {
    OPENFILENAMEW wrongSize = Settings(0);
    // A size of 12 matches no known structure size, so the call fails with CDERR_STRUCTSIZE.
    wrongSize.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    // OFN_ENABLEHOOK without a hook fails with CDERR_NOHOOK, and a null file buffer with
    // FNERR_INVALIDFILENAME.
    OPENFILENAMEW noHook = Settings(OFN_ENABLEHOOK);
    noHook.lpfnHook = nullptr;
    EXPECT_FALSE(GetOpenFileNameW(&noHook));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);
    OPENFILENAMEW noBuffer = Settings(0);
    noBuffer.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameW(&noBuffer));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);
    // None of the failed calls is recorded as a shown dialog.
    EXPECT_TRUE(WinStandIn::FileDialogs().empty());
}

}  // namespace
