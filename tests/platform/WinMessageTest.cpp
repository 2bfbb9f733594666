// The window-message stand-in: handles, cross-thread sends, the modal loop,
// the dialog manager, the watchdog and the built-in controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "win/event_log.h"
#include "win/user_input.h"
#include "win/win_system.h"
#include "win/window_table.h"
#include "win_api.h"

namespace {

// The id of the progress dialog in kScript.
constexpr int kDialog = 120;
// The id of that dialog's progress bar.
constexpr int kBar = 1101;
// The id of that dialog's static text, which the worker test rewrites.
constexpr int kText = 1105;

// SetUp writes this to a temporary .rc file and registers it as a module. Dialog 120 is the
// progress dialog and 121 is a child dialog of assorted controls. 122 carries an unknown style and
// 123 an unknown control class, and those two fail to open. String 1 is "Text", four characters
// long.
const char* const kScript = R"(// Test dialogs
#define IDD_OTHER 121
#define IDC_LABEL 1000

LANGUAGE 9, 1

STRINGTABLE
BEGIN
    1 "Text"
END

120 DIALOGEX 0, 0, 311, 79
STYLE DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION |
      WS_SYSMENU
CAPTION "Working..."
FONT 8, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    CONTROL         "",1101,"msctls_progress32",WS_BORDER,7,7,297,7
    LTEXT           "Static",1105,7,16,297,8
    DEFPUSHBUTTON   "OK",IDOK,199,58,50,14
    PUSHBUTTON      "Cancel",IDCANCEL,254,58,50,14
END

IDD_OTHER DIALOG 10, 20, 108, 56
STYLE WS_CHILD | WS_VISIBLE
FONT 8, "MS Sans Serif"
BEGIN
    CTEXT           "About", IDC_LABEL, 4, 4, 100, 8, NOT WS_GROUP
    AUTOCHECKBOX    "Check", 1001, 4, 14, 50, 10
    AUTORADIOBUTTON "One", 1002, 4, 26, 50, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 1003, 4, 38, 50, 10
    CONTROL         "Three", 1004, BUTTON, BS_AUTORADIOBUTTON, 56, 26, 50, 10
    PUSHBUTTON      "Go", 1005, 56, 38, 50, 14, WS_DISABLED
END

122 DIALOGEX 0, 0, 50, 50
STYLE WS_POPUP | WS_UNKNOWN_STYLE
BEGIN
    PUSHBUTTON "OK", IDOK, 0, 0, 10, 10
END

123 DIALOGEX 0, 0, 50, 50
STYLE WS_POPUP
BEGIN
    CONTROL "", 1, "NoSuchClass", 0, 0, 0, 10, 10
END
)";

// A scripted user made of one function, for these tests only.
class FunctionUser : public WinStandIn::ScriptedUser {
public:
    // Installs itself as the scripted user for as long as it lives, and the destructor clears that
    // slot. The object must therefore outlive the dialog loop it drives.
    explicit FunctionUser(std::function<bool(HWND)> act) : act_(std::move(act)) {
        WinStandIn::SetScriptedUser(this);
    }
    ~FunctionUser() override { WinStandIn::SetScriptedUser(nullptr); }
    // Called with the modal dialog. The tests' functions return false when they choose to wait,
    // e.g. until a worker has enabled OK.
    bool Act(HWND modal) override { return act_(modal); }
    // Every message box shown during a test gets 0.
    int AnswerMessageBox(const WinStandIn::MessageBoxRecord&) override { return 0; }

private:
    std::function<bool(HWND)> act_;
};

// Ends the dialog with the id of the command it gets; counts WM_USER + 5.
std::atomic<int> userMessages{0};
// True from WM_INITDIALOG until the dialog is ended, so CountingProc can tell whether a message
// arrived inside the modal loop.
std::atomic<bool> inModalLoop{false};
// IDOK and IDCANCEL end the dialog with that id, and WM_USER + 1 ends it with 0. Other messages
// return FALSE for default handling.
INT_PTR CALLBACK EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            inModalLoop = true;
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                inModalLoop = false;
                EndDialog(dialog, LOWORD(wParam));
            }
            return TRUE;
        case WM_USER + 1:
            inModalLoop = false;
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

class WinMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name give each test its own script file, so separate runs
        // and tests do not share one.
        script_ = ::testing::TempDir() + "win_message_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rc";
        std::ofstream(script_) << kScript;
        module_ = WinStandIn::RegisterModule("test", script_);
        // Clearing the log here lets each test read only its own events.
        WinStandIn::ResetEventLog();
        // These globals are shared by all tests, so they are reset before each one.
        userMessages = 0;
        inModalLoop = false;
    }
    void TearDown() override {
        // Two tests shorten the watchdog to 50 ms, and this puts it back to 10 s for the rest.
        WinStandIn::SetWatchdogTimeout(std::chrono::milliseconds(10000));
        WinStandIn::UnregisterModule(module_);
        std::remove(script_.c_str());
    }

    std::string script_;
    HINSTANCE module_ = nullptr;
};

// Returns 42 inside the modal loop and -42 outside it, so a caller's answer shows where its send
// was served.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 5) {
        ++userMessages;
        return inModalLoop ? 42 : -42;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Adds WS_CHILD when a parent is given, and swaps the Static procedure for CountingProc.
HWND PlainWindow(HWND parent = nullptr, DWORD style = WS_VISIBLE) {
    HWND w = CreateWindowExW(0, L"Static", L"plain", style | (parent ? WS_CHILD : 0), 0, 0, 10, 10,
                             parent, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
    return w;
}

}  // namespace

TEST_F(WinMessageTest, ADestroyedHandleStaysInvalidAfterItsSlotIsReused) {
    HWND first = PlainWindow();
    ASSERT_TRUE(IsWindow(first));
    EXPECT_TRUE(DestroyWindow(first));
    EXPECT_FALSE(IsWindow(first));
    HWND second = PlainWindow();
    // The new window must get a fresh handle even if it reuses the freed slot.
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    // The stale handle reaches no procedure: the send gives 0, the post, text and destroy calls
    // fail, and the count below stays 0.
    EXPECT_EQ(SendMessageW(first, WM_USER + 5, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(first, WM_USER + 5, 0, 0));
    EXPECT_FALSE(SetWindowTextW(first, L"x"));
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_EQ(userMessages, 0);
    // A send on the owner's own thread calls the procedure directly, outside any modal loop, hence
    // -42.
    EXPECT_EQ(SendMessageW(second, WM_USER + 5, 0, 0), -42) << "same thread: a direct call";
    DestroyWindow(second);
}

TEST_F(WinMessageTest, DestroyingAWindowDestroysItsChildrenAfterItsOwnDestroyMessage) {
    HWND parent = PlainWindow();
    HWND child = PlainWindow(parent);
    HWND grandchild = PlainWindow(child);
    ASSERT_TRUE(grandchild);
    // Clearing the log drops the creation messages, so only the destroy order is read.
    WinStandIn::ResetEventLog();
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
    std::vector<HWND> destroyed;
    for (const auto& e : WinStandIn::Events(WinStandIn::EventKind::Message))
        if (e.message == WM_DESTROY) destroyed.push_back(e.window);
    // The parent gets WM_DESTROY before its child, and the child before the grandchild.
    EXPECT_EQ(destroyed, (std::vector<HWND>{parent, child, grandchild}));
}

TEST_F(WinMessageTest, ACrossThreadSendIsServedOnlyByTheOwnersModalLoop) {
    HWND target = PlainWindow();
    std::atomic<LRESULT> answer{0};
    // The worker blocks in SendMessageW until the owning thread serves the message.
    std::thread worker([&] { answer = SendMessageW(target, WM_USER + 5, 7, 8); });
    // The owner is not serving yet, so nothing can have reached the window.
    EXPECT_EQ(userMessages, 0);
    FunctionUser user(
        [&](HWND dialog) { return userMessages > 0 && WinStandIn::PressKey(dialog, VK_ESCAPE); });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0),
              IDCANCEL);
    worker.join();
    EXPECT_EQ(answer, 42) << "the window procedure ran inside the modal loop";
    EXPECT_EQ(userMessages, 1);
    const auto events = WinStandIn::Events(WinStandIn::EventKind::Message);
    auto sent = std::find_if(events.begin(), events.end(),
                             [&](const auto& e) { return e.message == WM_USER + 5; });
    ASSERT_NE(sent, events.end());
    EXPECT_TRUE(sent->fromOtherThread);
    EXPECT_EQ(sent->wParam, 7u);
    DestroyWindow(target);
}

TEST_F(WinMessageTest, AThreadWaitingForAnAnswerServesSendsMadeToIt) {
    // The worker owns a window and waits in a send to the main thread's
    // window, whose procedure sends back to the worker's window.
    static HWND workerWindow;
    // Static, so the capture-free procedures in Procs can reach them.
    static std::atomic<int> servedOnWorker, mainServed;
    servedOnWorker = 0;
    mainServed = 0;
    struct Procs {
        static LRESULT CALLBACK Main(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_USER + 6)
                return SendMessageW(workerWindow, WM_USER + 7, 0, 0) + ++mainServed;
            return DefWindowProcW(w, m, wp, lp);
        }
        static LRESULT CALLBACK Worker(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_USER + 7) return ++servedOnWorker, 10;
            return DefWindowProcW(w, m, wp, lp);
        }
    };
    HWND mainWindow = PlainWindow();
    SetWindowLongPtrW(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procs::Main));
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> workerReady{false};
    std::thread worker([&] {
        workerWindow = PlainWindow();
        SetWindowLongPtrW(workerWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procs::Worker));
        workerReady = true;
        answer = SendMessageW(mainWindow, WM_USER + 6, 0, 0);
        DestroyWindow(workerWindow);
    });
    FunctionUser user([&](HWND dialog) {
        // Only what this thread's loop served can end the wait.
        return mainServed != 0 && WinStandIn::PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0),
              IDCANCEL);
    worker.join();
    EXPECT_EQ(answer, 11);
    EXPECT_EQ(servedOnWorker, 1);
    DestroyWindow(mainWindow);
}

TEST_F(WinMessageTest, TheWatchdogFailsASendThatNoLoopServes) {
    HWND target = PlainWindow();
    std::vector<std::string> reasons;
    std::mutex reasonsLock;
    // Records every reason the watchdog reports.
    WinStandIn::SetWatchdogHandler([&](const std::string& reason) {
        std::lock_guard<std::mutex> guard(reasonsLock);
        reasons.push_back(reason);
    });
    // 50 ms instead of the usual 10 s, so the unserved send below gives up quickly.
    WinStandIn::SetWatchdogTimeout(std::chrono::milliseconds(50));
    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] { answer = SendMessageW(target, WM_USER + 5, 0, 0); });
    worker.join();  // the owner never serves: the send gives up instead of hanging
    // A send that the watchdog abandons answers 0.
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("was not served"), std::string::npos) << reasons[0];

    // The abandoned send is gone: a later loop does not run it.
    FunctionUser user([](HWND dialog) { return WinStandIn::PressKey(dialog, VK_ESCAPE); });
    // This loop serves any sends still queued for the thread, and userMessages stays 0.
    DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0);
    EXPECT_EQ(userMessages, 0);
    DestroyWindow(target);
}

TEST_F(WinMessageTest, TheWatchdogEndsAModalLoopThatNothingCanEnd) {
    std::vector<std::string> reasons;
    WinStandIn::SetWatchdogHandler([&](const std::string& reason) { reasons.push_back(reason); });
    WinStandIn::SetWatchdogTimeout(std::chrono::milliseconds(50));
    // No scripted user is installed, so nothing presses a key. The watchdog ends the loop and
    // DialogBoxParamW gives -1.
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0), -1);
    ASSERT_EQ(reasons.size(), 1u);
    // The reason names the dialog by its template id.
    EXPECT_NE(reasons[0].find("modal dialog 120"), std::string::npos) << reasons[0];
}

TEST_F(WinMessageTest, TheDialogManagerGivesOkOnlyWhileTheDefaultButtonIsEnabled) {
    struct Case {
        const char* name;
        bool okEnabled;
        std::function<bool(HWND)> input;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter, OK enabled", true, [](HWND d) { return WinStandIn::PressKey(d, VK_RETURN); },
         IDOK},
        {"Enter, OK disabled", false, [](HWND d) { return WinStandIn::PressKey(d, VK_RETURN); },
         IDCANCEL},
        {"Escape", true, [](HWND d) { return WinStandIn::PressKey(d, VK_ESCAPE); }, IDCANCEL},
        {"close box", true, [](HWND d) { return WinStandIn::PressCloseBox(d), true; }, IDCANCEL},
        {"click OK", true, [](HWND d) { return WinStandIn::Click(GetDlgItem(d, IDOK)); }, IDOK},
        {"click disabled OK", false, [](HWND d) { return WinStandIn::Click(GetDlgItem(d, IDOK)); },
         IDCANCEL},
        {"click Cancel", true, [](HWND d) { return WinStandIn::Click(GetDlgItem(d, IDCANCEL)); },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        // acted makes the chosen input happen once. Any later call presses Escape, so a case whose
        // input did nothing still ends.
        bool acted = false, inputTookEffect = false;
        FunctionUser user([&](HWND dialog) {
            if (acted) return WinStandIn::PressKey(dialog, VK_ESCAPE);
            acted = true;
            // OK is enabled or disabled from inside the running dialog, before the input.
            EnableWindow(GetDlgItem(dialog, IDOK), c.okEnabled);
            inputTookEffect = c.input(dialog);
            return true;
        });
        EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0),
                  c.result)
            << c.name;
        // The input takes effect except when it targets a disabled OK. Enter and clicks on a
        // disabled OK report false, and Escape then ends the dialog with IDCANCEL.
        EXPECT_EQ(inputTookEffect, c.result != IDCANCEL || c.okEnabled) << c.name;
    }
}

TEST_F(WinMessageTest, AModalDialogDisablesItsOwnerAndDestroysItselfWhenItEnds) {
    HWND owner = PlainWindow();
    bool ownerEnabledInside = true;
    HWND dialogSeen = nullptr;
    FunctionUser user([&](HWND dialog) {
        dialogSeen = dialog;
        // Sampled while the dialog runs, to show that a modal dialog disables its owner.
        ownerEnabledInside = IsWindowEnabled(owner);
        return WinStandIn::PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), owner, EndOnCommand, 0),
              IDCANCEL);
    EXPECT_FALSE(ownerEnabledInside);
    // After the dialog ends, the owner is enabled again and the dialog window is gone.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialogSeen));
    const auto opened = WinStandIn::Events(WinStandIn::EventKind::DialogOpened);
    const auto ended = WinStandIn::Events(WinStandIn::EventKind::DialogEnded);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(opened[0].id, kDialog);
    EXPECT_EQ(ended[0].result, IDCANCEL);
    DestroyWindow(owner);
}

TEST_F(WinMessageTest, AWorkerDrivesTheDialogThroughSynchronousMessages) {
    // The generation road in small: the worker steps a bar, writes a text and
    // enables OK, all served by the dialog's loop; the user then clicks OK.
    struct Proc {
        static INT_PTR CALLBACK Run(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            // OK starts disabled, so the user cannot end the dialog before the worker enables it.
            if (message == WM_INITDIALOG) EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            return EndOnCommand(dialog, message, wParam, lParam);
        }
    };
    std::thread worker;
    bool workerStarted = false;
    FunctionUser user([&](HWND dialog) {
        if (!workerStarted) {
            workerStarted = true;
            // Started from inside the loop, so each of its waiting sends has a loop to serve it.
            worker = std::thread([dialog] {
                HWND bar = GetDlgItem(dialog, kBar);
                SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
                SendMessageW(bar, PBM_SETSTEP, 1, 0);
                // With range 0 to 1000 and step 1, 25 steps leave the position at 25, far from
                // wrapping.
                for (int i = 0; i < 25; ++i) SendMessageW(bar, PBM_STEPIT, 0, 0);
                SetWindowTextW(GetDlgItem(dialog, kText), L"Generation finished");
                EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
            });
            return true;
        }
        // Waits while the worker has not yet enabled OK.
        if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return false;
        WinStandIn::WindowState bar, text;
        EXPECT_TRUE(WinStandIn::ReadWindow(GetDlgItem(dialog, kBar), bar));
        EXPECT_TRUE(WinStandIn::ReadWindow(GetDlgItem(dialog, kText), text));
        EXPECT_EQ(bar.position, 25);
        EXPECT_EQ(bar.rangeMax, 1000);
        EXPECT_EQ(text.text, L"Generation finished");
        return WinStandIn::Click(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, Proc::Run, 0), IDOK);
    worker.join();
    size_t steps = 0;
    for (const auto& e : WinStandIn::Events(WinStandIn::EventKind::Message))
        if (e.message == PBM_STEPIT) {
            ++steps;
            // Every step came from the worker thread.
            EXPECT_TRUE(e.fromOtherThread);
        }
    EXPECT_EQ(steps, 25u);
}

TEST_F(WinMessageTest, AWorkersCloseMessageEndsTheDialog) {
    std::thread worker;
    FunctionUser user([&](HWND dialog) {
        // The first call starts the worker. Later calls wait until its message ends the dialog
        // with 0.
        if (worker.joinable()) return false;
        worker = std::thread([dialog] { SendMessageW(dialog, WM_USER + 1, 0, 0); });
        return true;
    });
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0), 0);
    worker.join();
}

TEST_F(WinMessageTest, PostedMessagesAreServedByTheLoopInOrder) {
    HWND target = PlainWindow();
    // Posted before any loop runs, so both messages queue until the dialog's loop serves them.
    PostMessageW(target, WM_USER + 5, 1, 0);
    PostMessageW(target, WM_USER + 5, 2, 0);
    FunctionUser user(
        [&](HWND dialog) { return userMessages == 2 && WinStandIn::PressKey(dialog, VK_ESCAPE); });
    DialogBoxParamW(module_, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0);
    std::vector<WPARAM> order;
    for (const auto& e : WinStandIn::Events(WinStandIn::EventKind::Message))
        if (e.message == WM_USER + 5) {
            order.push_back(e.wParam);
            EXPECT_TRUE(e.posted);
        }
    // The messages are served in the order they were posted, and each is logged as posted.
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2}));
    DestroyWindow(target);
}

TEST_F(WinMessageTest, TemplatesBecomeWindowsInPixels) {
    HWND parent = PlainWindow();
    // Created modeless, with parent as its owner, and parent sits at 0, 0.
    HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(121), parent, EndOnCommand, 0);
    ASSERT_TRUE(dialog);
    struct Expected {
        int id;
        const wchar_t* className;
        const wchar_t* text;
        RECT rect;  // relative to the dialog
        bool enabled;
        // The low four style bits, which hold the button or static kind.
        DWORD typeBits;
        bool group;
    } expected[] = {
        {1000, L"Static", L"About", {6, 7, 156, 20}, true, SS_CENTER, false},
        {1001, L"Button", L"Check", {6, 23, 81, 39}, true, BS_AUTOCHECKBOX, false},
        {1002, L"Button", L"One", {6, 42, 81, 58}, true, BS_AUTORADIOBUTTON, true},
        {1003, L"Button", L"Two", {6, 62, 81, 78}, true, BS_AUTORADIOBUTTON, false},
        {1004, L"Button", L"Three", {84, 42, 159, 58}, true, BS_AUTORADIOBUTTON, false},
        {1005, L"Button", L"Go", {84, 62, 159, 85}, false, BS_PUSHBUTTON, false},
    };
    WinStandIn::WindowState d;
    ASSERT_TRUE(WinStandIn::ReadWindow(dialog, d));
    EXPECT_EQ(d.templateId, 121);
    // Dialog units become pixels as x × 6 / 4 and y × 13 / 8, with halves rounded up. The
    // template's 10, 20 gives 15 and 32.5 → 33. The label's 4, 4, 100, 8 gives 6, 6.5 → 7, 156 and
    // 19.5 → 20.
    EXPECT_EQ(d.rect.left, 15);
    EXPECT_EQ(d.rect.top, 33);
    ASSERT_EQ(d.children.size(), 6u);
    for (const Expected& e : expected) {
        WinStandIn::WindowState c;
        ASSERT_TRUE(WinStandIn::ReadWindow(GetDlgItem(dialog, e.id), c)) << e.id;
        EXPECT_EQ(c.className, e.className) << e.id;
        EXPECT_EQ(c.text, e.text) << e.id;
        EXPECT_EQ(c.rect.left - d.rect.left, e.rect.left) << e.id;
        EXPECT_EQ(c.rect.top - d.rect.top, e.rect.top) << e.id;
        EXPECT_EQ(c.rect.right - d.rect.left, e.rect.right) << e.id;
        EXPECT_EQ(c.rect.bottom - d.rect.top, e.rect.bottom) << e.id;
        EXPECT_EQ(c.enabled, e.enabled) << e.id;
        EXPECT_EQ(c.style & 0xF, e.typeBits) << e.id;
        // NOT WS_GROUP clears the label's group bit. Only 1002 sets WS_GROUP, so 1003 and 1004
        // join its radio group.
        EXPECT_EQ((c.style & WS_GROUP) != 0, e.group) << e.id;
        EXPECT_TRUE(c.style & WS_CHILD) << e.id;
    }
    // Radio buttons of one group exclude each other; a check box toggles.
    EXPECT_TRUE(WinStandIn::Click(GetDlgItem(dialog, 1002)));
    EXPECT_TRUE(WinStandIn::Click(GetDlgItem(dialog, 1004)));
    EXPECT_TRUE(WinStandIn::Click(GetDlgItem(dialog, 1001)));
    // 1004 shares a group with 1002, so checking 1004 unchecked 1002.
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1002), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1004), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1001), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(WinStandIn::Click(GetDlgItem(dialog, 1005))) << "disabled";
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(dialog)) << "an owned dialog goes with its owner";
}

TEST_F(WinMessageTest, ATemplateThatDoesNotParseOrCreateFailsToOpen) {
    // 122 fails on its unknown style and 123 on its unknown control class, while 999 has no
    // template at all.
    for (int id : {122, 123, 999}) {
        EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(static_cast<WORD>(id)), nullptr,
                                  EndOnCommand, 0),
                  -1)
            << id;
        EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(static_cast<WORD>(id)), nullptr,
                                     EndOnCommand, 0),
                  nullptr)
            << id;
    }
    // A null module has no templates to open.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kDialog), nullptr, EndOnCommand, 0), -1);
    wchar_t text[8];
    EXPECT_EQ(LoadStringW(module_, 1, text, 8), 4) << "string tables still read";
}

TEST_F(WinMessageTest, AProgressBarStartsOverPastItsEnd) {
    // The bar starts with range 0 to 100, position 0 and step 10, as the first steps read back.
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_VISIBLE, 0, 0, 100, 10, nullptr, nullptr,
                               nullptr, nullptr);
    // Each step records its return value and the position read right after it. STEPIT returns the
    // old position and wraps to the low end once it passes the high one: 3 + 1 = 4 > 3 gives 0,
    // and with range 10 to 20 and step 4, 18 + 4 = 22 gives 10. SETPOS 7 clamps to 3, DELTAPOS -5
    // from 3 clamps at 0, and SETRANGE32 raises the position to its new low of 10.
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT returned;
        int position;
    } steps[] = {
        {PBM_GETRANGE, FALSE, 0, 100, 0},
        {PBM_SETRANGE, 0, MAKELPARAM(0, 3), MAKELPARAM(0, 100), 0},
        {PBM_SETSTEP, 1, 0, 10, 0},
        {PBM_STEPIT, 0, 0, 0, 1},
        {PBM_STEPIT, 0, 0, 1, 2},
        {PBM_STEPIT, 0, 0, 2, 3},
        {PBM_STEPIT, 0, 0, 3, 0},  // past the end: starts over
        {PBM_SETPOS, 7, 0, 0, 3},  // clamped
        {PBM_DELTAPOS, static_cast<WPARAM>(-5), 0, 3, 0},
        {PBM_SETRANGE32, 10, 20, MAKELPARAM(0, 3), 10},
        {PBM_GETPOS, 0, 0, 10, 10},
        {PBM_SETSTEP, 4, 0, 1, 10},
        {PBM_STEPIT, 0, 0, 10, 14},
        {PBM_STEPIT, 0, 0, 14, 18},
        {PBM_STEPIT, 0, 0, 18, 10},
    };
    int i = 0;
    for (const Step& s : steps) {
        // Setters return the previous value: the old range packed by MAKELPARAM, the old step, or
        // the old position.
        EXPECT_EQ(SendMessageW(bar, s.message, s.wParam, s.lParam), s.returned) << "step " << i;
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), s.position) << "step " << i;
        ++i;
    }
    DestroyWindow(bar);
}

TEST_F(WinMessageTest, TheDefaultProcedureForwardsTheWheelAndKeepsText) {
    HWND parent = PlainWindow();
    static std::atomic<int> wheels;
    wheels = 0;
    struct Proc {
        static LRESULT CALLBACK Parent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m == WM_MOUSEWHEEL) return ++wheels, 5;
            return DefWindowProcW(w, m, wp, lp);
        }
    };
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc::Parent));
    HWND child = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent,
                                 nullptr, nullptr, nullptr);
    // The child's default procedure passes the wheel to its parent and returns the parent's 5.
    EXPECT_EQ(SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 5);
    EXPECT_EQ(wheels, 1);
    EXPECT_TRUE(SetWindowTextW(child, L"Hello"));
    wchar_t buffer[4];
    // A 4-wide buffer holds three characters plus the terminator. The call returns the 3 it
    // copied, while the full length stays 5.
    EXPECT_EQ(GetWindowTextW(child, buffer, 4), 3);
    EXPECT_STREQ(buffer, L"Hel");
    EXPECT_EQ(GetWindowTextLengthW(child), 5);
    // A plain window's close box destroys it.
    SendMessageW(child, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(child));
    DestroyWindow(parent);
}

TEST_F(WinMessageTest, ExtraWindowBytesHoldValuesWithinTheClassSize) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    // Gives each window 16 extra bytes, and an offset works only if the whole value fits inside
    // them.
    wc.cbWndExtra = 16;
    wc.hInstance = module_;
    wc.lpszClassName = L"ExtraBytes";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND w =
        CreateWindowExW(0, L"ExtraBytes", L"", 0, 0, 0, 1, 1, nullptr, nullptr, module_, nullptr);
    ASSERT_TRUE(w);
    // A LONG_PTR at offset 8 fills bytes 8 to 15 of the 16. The call returns the previous value,
    // 0.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 1234);
    // Offset 9 would need byte 16, one past the end, so the set fails and the read below gives 0.
    EXPECT_EQ(SetWindowLongPtrW(w, 9, 1), 0) << "past the extra bytes";
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0);
    // GWLP_USERDATA is a separate slot from the extra bytes.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 77);
    DestroyWindow(w);
    UnregisterClassW(L"ExtraBytes", module_);
}
