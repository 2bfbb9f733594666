/*
 * Tests the module, window-class and message-box parts of WinStandIn through the Win32-style calls
 * in win_api.h. The fixture writes a small resource script holding a STRINGTABLE and registers it
 * with WinStandIn::RegisterModule. Each test gets the resulting HINSTANCE, and TearDown
 * unregisters the module before deleting the script. LoadStringW reads entries from that script.
 * The other tests use the module handle as the owner of the thread-call flag and of window
 * classes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "win/event_log.h"
#include "win/win_system.h"
#include "win_api.h"

namespace {

class WinStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test cases run as parallel processes: each writes a script of its own.
        script_ = ::testing::TempDir() + "win_standin_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rc";
        {
            // The inner block closes the stream before RegisterModule reads the file. The script
            // covers a comma after the id, doubled quotes, a \t escape, UTF-8 text, an empty entry
            // and a line with no id.
            std::ofstream out(script_);
            out << "// comment\n"
                   "STRINGTABLE\n"
                   "BEGIN\n"
                   "    1 \"Plain\"\n"
                   "    2, \"Say \"\"hi\"\"\\tnow\"\n"
                   "    3 \"Gr\xC3\xBC\xC3\x9F\"\n"
                   "    4 \"\"\n"
                   "    bad line\n"
                   "END\n";
        }
        module_ = WinStandIn::RegisterModule("test", script_);
    }
    void TearDown() override {
        WinStandIn::UnregisterModule(module_);
        std::remove(script_.c_str());
    }

    std::string script_;
    HINSTANCE module_ = nullptr;
};

}  // namespace

TEST_F(WinStandInTest, LoadStringReadsTheModulesStringTable) {
    wchar_t buf[16];
    // Each case gives the id and buffer length, then the expected count and text. With max 3, only
    // two characters fit beside the terminator, so entry 1 yields 2 and Pl.
    struct Case {
        UINT id;
        int max;
        int copied;
        const wchar_t* text;
    } cases[] = {
        {1, 16, 5, L"Plain"},
        {2, 16, 12, L"Say \"hi\"\tnow"},
        {3, 16, 4, L"Gr\u00FC\u00DF"},
        {1, 3, 2, L"Pl"},  // cut to the buffer, terminator included
        {4, 16, 0, L""},
        {9, 16, 0, L""},
    };
    for (const Case& c : cases) {
        // The return value counts the characters copied without the terminator; an empty entry and
        // a missing id both give 0 and an empty string.
        EXPECT_EQ(LoadStringW(module_, c.id, buf, c.max), c.copied) << c.id;
        EXPECT_STREQ(buf, c.text) << c.id;
    }
    // A null module or a zero-length buffer yields 0.
    EXPECT_EQ(LoadStringW(nullptr, 1, buf, 16), 0);
    EXPECT_EQ(LoadStringW(module_, 1, buf, 0), 0);
}

TEST_F(WinStandInTest, ThreadLibraryCallsAreRecordedPerModule) {
    EXPECT_FALSE(WinStandIn::ThreadLibraryCallsDisabled(module_));
    // The flag is recorded per module handle, and a null handle is refused.
    EXPECT_TRUE(DisableThreadLibraryCalls(module_));
    EXPECT_TRUE(WinStandIn::ThreadLibraryCallsDisabled(module_));
    EXPECT_FALSE(DisableThreadLibraryCalls(nullptr));
}

TEST_F(WinStandInTest, WindowClassesAreUniquePerModuleAndFreeTheirBrush) {
    const size_t gdi = WinStandIn::LiveGdiObjects();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = 30;
    wc.hInstance = module_;
    wc.hbrBackground = CreateSolidBrush(RGB(1, 2, 3));
    wc.lpszClassName = L"ListClass";
    EXPECT_NE(RegisterClassExW(&wc), 0);
    // Class names are unique within a module, so a second registration under module_ fails while
    // the null module may still use the name.
    EXPECT_EQ(RegisterClassExW(&wc), 0) << "same name, same module";
    WNDCLASSEXW other = wc;
    other.hInstance = nullptr;
    // The copy has no brush, so only the first class holds the brush created above.
    other.hbrBackground = nullptr;
    EXPECT_NE(RegisterClassExW(&other), 0) << "another module may use the name";
    EXPECT_EQ(WinStandIn::WindowClasses(module_), std::vector<std::wstring>{L"ListClass"});

    WNDCLASSEXW read{};
    ASSERT_TRUE(GetClassInfoExW(module_, L"ListClass", &read));
    EXPECT_EQ(read.cbWndExtra, 30);
    EXPECT_EQ(WinStandIn::BrushColour(read.hbrBackground), RGB(1, 2, 3));

    EXPECT_TRUE(UnregisterClassW(L"ListClass", module_));
    EXPECT_FALSE(UnregisterClassW(L"ListClass", module_));
    EXPECT_TRUE(UnregisterClassW(L"ListClass", nullptr));
    // Unregistering the class freed its brush, which brings the live GDI count back to its value
    // before CreateSolidBrush.
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
    // A cbSize of 0 is rejected.
    wc.cbSize = 0;
    EXPECT_EQ(RegisterClassExW(&wc), 0);
}

TEST_F(WinStandInTest, MessageBoxesAreRecordedAndAnswered) {
    WinStandIn::ResetEventLog();
    // Any non-null pointer serves as an owner handle here; the test only compares its value.
    HWND owner = reinterpret_cast<HWND>(&module_);
    EXPECT_EQ(MessageBoxW(owner, L"Text", L"Caption", MB_OK | MB_ICONERROR), IDOK);
    // The queued answer is used by the next box only; the box after it answers IDYES, as the OK
    // box answered IDOK.
    WinStandIn::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Sure?", L"Ask", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Sure?", L"Ask", MB_YESNO), IDYES);
    const auto boxes = WinStandIn::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].caption, L"Caption");
    EXPECT_EQ(boxes[0].text, L"Text");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONERROR);
}
