/*
 * Tests the generating progress dialog when no scatter object is set. A User object is registered
 * for the life of each run. Its callback sees the modal dialog once it is shown, records what the
 * test needs, then closes it by a key, button, close box or message. Each run of the fixture loads
 * the dialog template from the module's resource script and checks what DialogBoxParamW returns.
 */
#include "ui/GeneratingProgressDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WindowDump.h"
#include "host_sdk.h"
#include "ui/DialogProcHolders.h"
#include "win/user_input.h"
#include "win/win_system.h"

using namespace Cobblane;

namespace {

class User : public WinStandIn::ScriptedUser {
public:
    // Registers itself for its whole lifetime, so only one User should exist at a time.
    explicit User(std::function<bool(HWND)> act_) : act(std::move(act_)) {
        WinStandIn::SetScriptedUser(this);
    }
    ~User() override { WinStandIn::SetScriptedUser(nullptr); }
    bool Act(HWND dialog) override { return act(dialog); }
    // Returns 0 for any message box the dialog might show.
    int AnswerMessageBox(const WinStandIn::MessageBoxRecord&) override { return 0; }

private:
    std::function<bool(HWND)> act;
};

// The dialog without a scatter object, so without a job: what the template
// and the procedure do on their own.
class ProgressDialogWithoutJob : public ::testing::Test {
protected:
    void SetUp() override {
        module =
            WinStandIn::RegisterModule("Tessmoor", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc");
        // No scatter object means the procedure has no job to follow.
        theGeneratingProgressDialogProc.SetScatterObject(nullptr);
    }
    void TearDown() override { WinStandIn::UnregisterModule(module); }

    // Runs the dialog modally over the host window and returns the value the dialog ends with.
    INT_PTR Run() {
        return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_GENERATING_PROGRESS),
                               GetCOREInterface()->GetMAXHWnd(), GeneratingProgressDlgProc, 0);
    }

    HINSTANCE module = nullptr;
};

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

}  // namespace

TEST_F(ProgressDialogWithoutJob, TemplateShowsTwoBarsTwoTextsAndTheButtonsCentredOverTheHost) {
    std::string dump;
    RECT dialogRect{}, hostRect = WindowRect(GetCOREInterface()->GetMAXHWnd());
    User user([&](HWND dialog) {
        dump = Driver::DumpWindowTree(dialog);
        dialogRect = WindowRect(dialog);
        // Escape ends the dialog; the dump and rectangle were taken first.
        return WinStandIn::PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(dump,
              "#32770 \"Generating Progress...\" at 0,0 size 467x128 enabled visible\n"
              "  msctls_progress32 id 1102 \"\" at 11,11 size 446x11 enabled visible range 0..100 "
              "pos 0 step 10\n"
              "  Static id 1106 \"Static\" at 11,26 size 446x13 enabled visible\n"
              "  msctls_progress32 id 1101 \"\" at 11,57 size 446x11 enabled visible range 0..100 "
              "pos 0 step 10\n"
              "  Static id 1105 \"Static\" at 11,73 size 446x13 enabled visible\n"
              "  Button id 1 \"OK\" at 299,94 size 75x23 enabled visible default\n"
              "  Button id 2 \"Cancel\" at 381,94 size 75x23 enabled visible\n");
    // Each side sums both edges, which is twice the centre, so a difference of at most 1 keeps the
    // centres within half a pixel.
    EXPECT_LE(std::abs((dialogRect.left + dialogRect.right) - (hostRect.left + hostRect.right)), 1);
    EXPECT_LE(std::abs((dialogRect.top + dialogRect.bottom) - (hostRect.top + hostRect.bottom)), 1);
}

// With no run behind it, no button may take a result, and none may leave the
// dialog open for good.
TEST_F(ProgressDialogWithoutJob, EveryWayOutEndsItWithZero) {
    // The four ways out are Enter, the Cancel button, the close box and a WM_USER + 1 message.
    const std::function<void(HWND)> ways[] = {
        [](HWND dialog) { WinStandIn::PressKey(dialog, VK_RETURN); },
        [](HWND dialog) { WinStandIn::Click(GetDlgItem(dialog, IDCANCEL)); },
        [](HWND dialog) { WinStandIn::PressCloseBox(dialog); },
        [](HWND dialog) { SendMessageW(dialog, WM_USER + 1, 0, 0); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        // The index in the trace names the way that failed.
        SCOPED_TRACE(i);
        User user([&](HWND dialog) {
            ways[i](dialog);
            return true;
        });
        EXPECT_EQ(Run(), 0);
    }
}
