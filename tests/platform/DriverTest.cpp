// The test driver: scripts that answer dialogs and message boxes, and the
// window-tree dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "ScriptedUser.h"
#include "UserActions.h"
#include "WindowDump.h"
#include "win/event_log.h"
#include "win/win_system.h"
#include "win/window_table.h"
#include "win_api.h"

namespace {

// The resource script that each test writes to its own .rc file and registers as a module. Dialog
// 120 holds two progress bars, two statics, OK, Cancel and a Keep check box. The dump test expects
// its 311x79 dialog units to come out as 467x128 pixels.
const char* const kScript = R"(
120 DIALOGEX 0, 0, 311, 79
STYLE DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Generating Progress..."
FONT 8, "MS Shell Dlg", 400, 0, 0x1
BEGIN
    CONTROL         "",1102,"msctls_progress32",WS_BORDER,7,7,297,7
    LTEXT           "Static",1106,7,16,297,8
    CONTROL         "",1101,"msctls_progress32",WS_BORDER,7,35,297,7
    LTEXT           "Static",1105,7,45,297,8
    DEFPUSHBUTTON   "OK",IDOK,199,58,50,14
    PUSHBUTTON      "Cancel",IDCANCEL,254,58,50,14
    AUTOCHECKBOX    "Keep",1200,7,58,50,14
END
)";

// This is the second bar. The worker steps it and the scripts wait on its messages, while bar 1102
// is never touched.
constexpr int kGroupBar = 1101;

// The worker of a run in small: steps the group bar until cancelled or done,
// then enables OK, or closes the dialog after a cancel.
struct FakeRun {
    // The dialog procedure sets this on the UI thread and the worker loop reads it, so the two
    // threads share it through an atomic.
    std::atomic<bool> cancel{false};
    // Only the worker increments it. RunProc compares it with total to decide whether a Cancel
    // still has a run to stop.
    std::atomic<int> steps{0};
    std::thread worker;
    // This bounds the loop only. The bar's range stays 0..1000, so a total of 50 leaves the bar at
    // position 50 of 1000.
    int total = 1000;

    // The join keeps the thread from outliving the fields its lambda reads through this.
    ~FakeRun() {
        if (worker.joinable()) worker.join();
    }

    // WM_INITDIALOG calls this. The thread captures this and the dialog handle, so each test keeps
    // its FakeRun alive past Open().
    void Start(HWND dialog) {
        worker = std::thread([this, dialog] {
            HWND bar = GetDlgItem(dialog, kGroupBar);
            // With range 0..1000 and a step of 1, each PBM_STEPIT advances the position by exactly
            // one.
            SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
            SendMessageW(bar, PBM_SETSTEP, 1, 0);
            // The flag is checked before every step, so no PBM_STEPIT is sent once the cancel has
            // been seen.
            while (!cancel && steps < total) {
                SendMessageW(bar, PBM_STEPIT, 0, 0);
                ++steps;
            }
            // After a cancel the worker sends WM_USER + 1 and the dialog procedure calls
            // EndDialog. A finished run only enables OK and leaves the closing to the script.
            if (cancel)
                SendMessageW(dialog, WM_USER + 1, 0, 0);
            else
                EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        });
    }
};

// RunProc finds the current test's run through this pointer. With null no worker starts and OK
// stays disabled, as in the disabled-click and dump tests.
FakeRun* run = nullptr;

INT_PTR CALLBACK RunProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // OK starts disabled, and only a worker that reaches total enables it.
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            if (run) run->Start(dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
            if (LOWORD(wParam) == IDCANCEL) {
                // A Cancel during a running worker only raises the flag, and the dialog then
                // closes through WM_USER + 1 with result 0. With no run, or steps already at
                // total, Cancel ends the dialog at once with 0. For example, with total 1000 and a
                // cancel after the first step, steps is below total, so the flag path is taken.
                if (run && run->worker.joinable() && run->steps < run->total)
                    run->cancel = true;
                else
                    EndDialog(dialog, 0);
            }
            return TRUE;
        case WM_CLOSE:
            // The close box is routed through the same Cancel path, so it also waits for a running
            // worker.
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        case WM_USER + 1:
            EndDialog(dialog, 0);
            return TRUE;
        // Returning FALSE leaves every other message to the default dialog handling.
        default:
            return FALSE;
    }
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the file name unique, so concurrent processes or
        // tests never write the same script.
        script_ = ::testing::TempDir() + "driver_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rc";
        std::ofstream(script_) << kScript;
        module_ = WinStandIn::RegisterModule("driver test", script_);
        // Clearing the log makes message counts start at zero for each test.
        WinStandIn::ResetEventLog();
    }
    void TearDown() override {
        // Clearing the pointer keeps a later dialog from reaching a FakeRun that lived on this
        // test's stack.
        run = nullptr;
        WinStandIn::UnregisterModule(module_);
        std::remove(script_.c_str());
    }
    // This is a modal run. It returns the EndDialog value: 1 from OK, and 0 from Cancel, the close
    // box or the worker's cancel message.
    INT_PTR Open() { return DialogBoxParamW(module_, MAKEINTRESOURCEW(120), nullptr, RunProc, 0); }

    std::string script_;
    HINSTANCE module_ = nullptr;
};

}  // namespace

TEST_F(DriverTest, WaitsUntilOkIsEnabledThenClicksIt) {
    FakeRun r;
    // With total 50 the worker finishes, OK becomes enabled, and the wait step can then pass.
    r.total = 50;
    run = &r;
    Driver::ScriptedUser user;
    user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
    EXPECT_EQ(Open(), 1);
    EXPECT_TRUE(user.Finished()) << user.Pending();
    EXPECT_EQ(user.Pending(), "");
    // Exactly 50 steps shows that the run reached its end before the OK click.
    EXPECT_EQ(r.steps, 50);
}

TEST_F(DriverTest, CancelAfterTheFirstProgressMessageStopsTheRun) {
    FakeRun r;
    run = &r;
    Driver::ScriptedUser user;
    // With the default total of 1000, Cancel is clicked after the first step message to the group
    // bar while the worker still runs, so the flag path is taken.
    user.OnDialog(120).WaitForMessages(kGroupBar, PBM_STEPIT, 1).Click(IDCANCEL);
    EXPECT_EQ(Open(), 0);
    EXPECT_TRUE(user.Finished()) << user.Pending();
    EXPECT_GE(r.steps, 1);
    EXPECT_LT(r.steps, r.total) << "the worker saw the cancel before it finished";
}

TEST_F(DriverTest, TheCloseBoxAndEnterOnADisabledOkAreScripted) {
    struct Case {
        const char* name;
        std::function<void(Driver::ScriptedUser&)> script;
        INT_PTR result;
    };
    const Case cases[] = {
        {"close box", [](Driver::ScriptedUser& u) { u.OnDialog(120).CloseBox(); }, 0},
        {"Enter while OK is disabled, then Escape",
         [](Driver::ScriptedUser& u) { u.OnDialog(120).PressEnter().PressEscape(); }, 0},
        {"Enter once OK is enabled",
         [](Driver::ScriptedUser& u) { u.OnDialog(120).WaitUntilEnabled(IDOK).PressEnter(); }, 1},
    };
    // Each case gets a fresh FakeRun with total 20 and its own scripted user.
    for (const Case& c : cases) {
        FakeRun r;
        r.total = 20;
        run = &r;
        {
            Driver::ScriptedUser user;
            c.script(user);
            EXPECT_EQ(Open(), c.result) << c.name;
            EXPECT_TRUE(user.Finished()) << c.name << ": " << user.Pending();
        }
    }
}

TEST_F(DriverTest, AClickOnADisabledButtonIsReported) {
    Driver::ScriptedUser user;
    // No run is set, so OK never becomes enabled. The failed click is recorded, and the Escape
    // that follows still ends the dialog with 0.
    user.OnDialog(120).Click(IDOK).PressEscape();
    EXPECT_EQ(Open(), 0);
    EXPECT_TRUE(user.Finished());
    // A script can be finished and still report failed steps through Pending.
    EXPECT_EQ(user.Pending(), "click control 1 found no enabled target; ");
}

TEST_F(DriverTest, OwnStepsActOnceInTheirTurnAndReportWhatFailed) {
    FakeRun r;
    r.total = 50;
    run = &r;
    int ticks = 0, templateSeen = 0;
    bool okWasEnabled = false, kept = false;
    Driver::ScriptedUser user;
    // The three own steps run in order after the wait and before the final OK click. The tick on
    // Keep is what the later read step observes as checked.
    user.OnDialog(120)
        .WaitUntilEnabled(IDOK)
        .Do("tick Keep",
            [&](HWND dialog) {
                ++ticks;
                WinStandIn::WindowState state;
                // ReadWindow fills the state only when it returns true, so templateSeen stays 0
                // otherwise.
                if (WinStandIn::ReadWindow(dialog, state)) templateSeen = state.templateId;
                okWasEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
                // The step's success is whatever the click reports.
                return Driver::Click(GetDlgItem(dialog, 1200));
            })
        .Do("find control 999", [](HWND dialog) { return GetDlgItem(dialog, 999) != nullptr; })
        .Do("read Keep",
            [&](HWND dialog) {
                kept = SendMessageW(GetDlgItem(dialog, 1200), BM_GETCHECK, 0, 0) == BST_CHECKED;
                return true;
            })
        .Click(IDOK);
    EXPECT_EQ(Open(), 1);
    EXPECT_TRUE(user.Finished()) << user.Pending();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(templateSeen, 120);
    EXPECT_TRUE(okWasEnabled) << "an own step waits for the steps before it";
    EXPECT_TRUE(kept);
    EXPECT_EQ(r.steps, 50);
    // Each failed own step appears in Pending as its name followed by "failed; ".
    EXPECT_EQ(user.Pending(), "find control 999 failed; ") << "a failed step does not stop the script";
}

TEST_F(DriverTest, MessageBoxesAreAnsweredInScriptOrder) {
    Driver::ScriptedUser user;
    // The two answers are used by the next two message boxes in order. The third step waits for
    // dialog 121, which never opens.
    user.AnswerBox(IDNO).AnswerBox(IDCANCEL).OnDialog(121);
    EXPECT_EQ(MessageBoxW(nullptr, L"Sure?", L"Ask", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Go on?", L"Ask", MB_OKCANCEL), IDCANCEL);
    EXPECT_FALSE(user.Finished());
    // Pending names the first unfinished step by its position and count.
    EXPECT_EQ(user.Pending(), "step 3 of 3 not done: wait for dialog 121");
    // The queued answer serves a box that arrives after the script's own answers are spent.
    WinStandIn::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"Again?", L"Ask", MB_YESNO), IDYES)
        << "a box the script does not expect gets the queued answer";
}

TEST_F(DriverTest, TheDumpShowsTheTreeAsAUserSeesIt) {
    // A modeless dialog stays open for inspection. run is null here, so WM_INITDIALOG leaves OK
    // disabled with no worker.
    HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(120), nullptr, RunProc, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    HWND bar = GetDlgItem(dialog, kGroupBar);
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    SendMessageW(bar, PBM_SETPOS, 30, 0);
    // The dump shows this text as UTF-8 bytes with its quotes escaped by backslashes.
    SetDlgItemTextW(dialog, 1106, L"Gr\u00FC\u00DF \"Group\"");
    WinStandIn::Click(GetDlgItem(dialog, 1200));
    // The untouched bar 1102 shows range 0..100, pos 0 and step 10, while bar 1101 shows the range
    // and position set above. Keep shows checked after the click.
    EXPECT_EQ(Driver::DumpWindowTree(dialog),
              "#32770 \"Generating Progress...\" at 0,0 size 467x128 enabled visible\n"
              "  msctls_progress32 id 1102 \"\" at 11,11 size 446x11 enabled visible range "
              "0..100 pos 0 step 10\n"
              "  Static id 1106 \"Gr\xC3\xBC\xC3\x9F \\\"Group\\\"\" at 11,26 size 446x13 "
              "enabled visible\n"
              "  msctls_progress32 id 1101 \"\" at 11,57 size 446x11 enabled visible range "
              "0..1000 pos 30 step 10\n"
              "  Static id 1105 \"Static\" at 11,73 size 446x13 enabled visible\n"
              "  Button id 1 \"OK\" at 299,94 size 75x23 disabled visible default\n"
              "  Button id 2 \"Cancel\" at 381,94 size 75x23 enabled visible\n"
              "  Button id 1200 \"Keep\" at 11,94 size 75x23 enabled visible checked\n");
    // A null window dumps as an empty string.
    EXPECT_EQ(Driver::DumpWindowTree(nullptr), "");
    DestroyWindow(dialog);
}

TEST_F(DriverTest, TheDumpShowsFocusScrollBarsAndTooltips) {
    HWND list = CreateWindowExW(0, L"Static", L"list", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 40, 50,
                                100, 60, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExW(0, L"Edit", L"Group 1", WS_CHILD | WS_VISIBLE, 2, 2, 80, 16, list,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, list, nullptr,
                               nullptr, nullptr);
    // The fields are size, mask, min 0, max 94, page 60 and pos 10, which the dump prints as
    // scroll 0..94 page 60 pos 10.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 94, 60, 10, 0};
    SetScrollInfo(list, SB_VERT, &info, TRUE);
    SetFocus(edit);
    wchar_t text[] = L"Delete active group";
    // With TTF_IDISHWND the tool id is the edit's handle. The text points into a writable buffer
    // because the text field is not const.
    TTTOOLINFOW tool{sizeof(TTTOOLINFOW),
                     TTF_IDISHWND,
                     list,
                     reinterpret_cast<UINT_PTR>(edit),
                     {},
                     nullptr,
                     text,
                     0,
                     nullptr};
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // The root of a dump is shown at 0,0 even though the list was created at 40,50, while the
    // child keeps its own 2,2. The tooltip is owned by the list but is not its child, so it is
    // left out of this dump.
    EXPECT_EQ(Driver::DumpWindowTree(list),
              "Static \"list\" at 0,0 size 100x60 enabled visible scroll 0..94 page 60 pos 10\n"
              "  Edit id 7 \"Group 1\" at 2,2 size 80x16 enabled visible focused\n");
    // A tooltip's dump adds the text of its tool.
    EXPECT_EQ(Driver::DumpWindowTree(tip),
              "tooltips_class32 \"\" at 0,0 size 0x0 enabled hidden tip \"Delete active group\"\n");
    DestroyWindow(list);
}

TEST(DriverClicks, PlainStaticsAndGroupBoxesLetAClickThroughToWhatLiesUnder) {
    HWND top = CreateWindowExW(0, L"Static", L"", WS_VISIBLE | SS_NOTIFY, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    // Each child is 40x40 at the given x, so the clicks at x+10 land inside one child each.
    auto child = [&](const wchar_t* cls, DWORD style, int x) {
        return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, x, 0, 40, 40, top,
                               nullptr, nullptr, nullptr);
    };
    HWND plain = child(L"Static", SS_LEFT, 0);
    HWND notifying = child(L"Static", SS_NOTIFY, 50);
    HWND box = child(L"Button", BS_GROUPBOX, 100);
    HWND check = child(L"Button", BS_AUTOCHECKBOX, 150);
    // Each case gives the window expected to take the button-down. Plain statics and group boxes
    // pass the click to top, while an SS_NOTIFY static and a check box keep it.
    const struct {
        const char* name;
        LONG x;
        HWND receiver;
    } cases[] = {{"plain static", 10, top},
                 {"static with SS_NOTIFY", 60, notifying},
                 {"group box", 110, top},
                 {"check box", 160, check}};
    for (const auto& c : cases) {
        // The reset makes each count cover only this case's click.
        WinStandIn::ResetEventLog();
        ASSERT_TRUE(Driver::ClickAt(top, {c.x, 10})) << c.name;
        EXPECT_EQ(WinStandIn::MessageCount(c.receiver, WM_LBUTTONDOWN), 1u) << c.name;
    }
    // Across all four clicks, neither pass-through child ever got a button-down.
    EXPECT_EQ(WinStandIn::MessageCount(plain, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(WinStandIn::MessageCount(box, WM_LBUTTONDOWN), 0u);
    DestroyWindow(top);
}
