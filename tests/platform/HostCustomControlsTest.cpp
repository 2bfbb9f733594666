/*
 * Drives the host's CustEdit, SpinnerControl and CustStatus windows through their interface
 * getters and through Driver's simulated typing and spinning, then checks values, parent
 * notifications and enabled state. Make creates each window as a child of a Static top window with
 * its control id, and each test releases every interface it took and destroys the top window. The
 * first test follows one spinner and edit through linking, limits, scale and disabling. The second
 * runs cases of values set by code against values entered by the user. The last loads a bitmap
 * icon from a file and checks the GDI object count.
 */
#include <gtest/gtest.h>

#include <string>

#include "UserActions.h"
#include "WindowDump.h"
#include "host/host_ui.h"
#include "host_sdk.h"
#include "win/event_log.h"
#include "win/wide_text.h"
#include "win/win_system.h"

namespace {

// A child gets WS_CHILD and its id through the menu-handle slot, as Win32 does for child windows;
// every window is 50x20 at 0,0, as the tree dump expects.
HWND Make(const wchar_t* cls, HWND parent, int id = 0) {
    return CreateWindowExW(0, cls, L"", parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, 0, 0, 50, 20,
                           parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
}

}  // namespace

TEST(HostCustomControls, InterfacesAreCountedAndOnlyGivenForTheirOwnClass) {
    HWND top = Make(L"Static", nullptr);
    HWND edit = Make(L"CustEdit", top, 7);
    HWND spinner = Make(L"SpinnerControl", top, 8);
    HWND status = Make(L"CustStatus", top, 9);
    // Counted after the windows exist and before any getter, so the wrong-class requests must add
    // nothing and the three real ones add exactly three.
    const size_t live = HostApp::LiveControlInterfaces();
    EXPECT_EQ(GetICustEdit(spinner), nullptr);
    EXPECT_EQ(GetISpinner(edit), nullptr);
    EXPECT_EQ(GetICustStatus(top), nullptr);
    ICustEdit* e = GetICustEdit(edit);
    ISpinnerControl* s = GetISpinner(spinner);
    ICustStatus* st = GetICustStatus(status);
    ASSERT_TRUE(e && s && st);
    EXPECT_EQ(HostApp::LiveControlInterfaces(), live + 3);

    // Typing ends with Enter, which the parent hears of; bad numbers say so.
    WinStandIn::ResetEventLog();
    BOOL valid = TRUE;
    // Two backspaces clear the text before the x; the Enter ends the input and sends
    // WM_CUSTEDIT_ENTER to the parent.
    ASSERT_TRUE(Driver::Type(edit, L"\b\bx\r"));
    EXPECT_EQ(WinStandIn::MessageCount(top, WM_CUSTEDIT_ENTER), 1u);
    // "x" is no number, so GetInt gives 0 and sets valid to FALSE.
    EXPECT_EQ(e->GetInt(&valid), 0);
    EXPECT_FALSE(valid);

    // The spinner shows its value in its edit; an integer edit steps by whole numbers.
    s->LinkToEdit(edit, EDITTYPE_INT);
    s->SetLimits(0, 10, FALSE);
    // The 0.5 scale has no effect while the spinner is linked as an int edit: a spin of 3 from 4
    // gives 7, not 5.5.
    s->SetScale(0.5f);
    s->SetValue(4, FALSE);
    EXPECT_EQ(e->GetInt(), 4);
    WinStandIn::ResetEventLog();
    ASSERT_TRUE(Driver::Spin(spinner, 3));
    EXPECT_EQ(s->GetIVal(), 7);
    // 7 + 10 = 17 is clamped to the upper limit 10.
    ASSERT_TRUE(Driver::Spin(spinner, 10));
    EXPECT_EQ(s->GetIVal(), 10) << "the user's spin stops at the limit";
    // Each Spin call sends one change and one button-up message, so two calls give two of each.
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SPINNER_CHANGE), 2u);
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SPINNER_BUTTONUP), 2u);
    // Linked as a float edit, the same int limits hold fractions.
    s->LinkToEdit(edit, EDITTYPE_FLOAT);
    // Relinked as float, the 0.5 step applies: 10 - 0.5 = 9.5, which the edit shows too.
    ASSERT_TRUE(Driver::Spin(spinner, -1));
    EXPECT_FLOAT_EQ(s->GetFVal(), 9.5f);
    EXPECT_EQ(e->GetFloat(), 9.5f);
    s->LinkToEdit(edit, EDITTYPE_INT);
    // From 9.5, one step up as an int edit is stopped at the limit of 10, which the dump shows.
    ASSERT_TRUE(Driver::Spin(spinner, 1));
    // Disabling through the interface disables the linked edit as well, so both Spin and Type fail
    // afterwards.
    s->Disable();
    EXPECT_FALSE(Driver::Spin(spinner, 1));
    EXPECT_FALSE(Driver::Type(edit, L"3\r")) << "the edit is disabled with its spinner";

    e->SetBold(TRUE);
    e->SetTooltip(true, L"Name");
    st->SetText(L"12");
    // The edit is marked focused because it was the last one typed into; both linked controls show
    // as disabled.
    EXPECT_EQ(Driver::DumpWindowTree(top),
              "Static \"\" at 0,0 size 50x20 enabled visible\n"
              "  CustEdit id 7 \"10\" at 0,0 size 50x20 disabled visible focused bold tip \"Name\"\n"
              "  SpinnerControl id 8 \"\" at 0,0 size 50x20 disabled visible value 10.000\n"
              "  CustStatus id 9 \"12\" at 0,0 size 50x20 enabled visible\n");

    ReleaseICustEdit(e);
    ReleaseISpinner(s);
    ReleaseICustStatus(st);
    EXPECT_EQ(HostApp::LiveControlInterfaces(), live);
    DestroyWindow(top);
}

TEST(HostCustomControls, CodeSetsAnyValueWhileTheUsersSpinsAndTypingKeepToTheLimits) {
    HWND top = Make(L"Static", nullptr);
    HWND edit = Make(L"CustEdit", top, 1);
    HWND other = Make(L"CustEdit", top, 2);
    HWND spinnerWindow = Make(L"SpinnerControl", top, 3);
    ISpinnerControl* spinner = GetISpinner(spinnerWindow);
    ASSERT_NE(spinner, nullptr);
    struct Case {
        const char* name;
        bool integer;
        double value;           // set by code
        const wchar_t* action;  // typed into the edit; null: one click up
        double expected;
        const wchar_t* shown;
    };
    // Limits -1 .. 1 (integers: -10 .. 10), step 0.25 (integers: 1).
    const Case cases[] = {
        {"a float set past the limits stays", false, 5.5f, L"", 5.5f, L"5.500"},
        {"an int no float holds stays", true, 123456789, L"", 123456789, L"123456789"},
        {"a spin from past the limits lands on the limit", false, 5.5f, nullptr, 1.0f, L"1.000"},
        {"a spin within the limits", false, 0.5f, nullptr, 0.75f, L"0.750"},
        {"typing past the upper limit", false, 0.0f, L"7\r", 1.0f, L"1.000"},
        {"typing past the lower limit", true, 0.0f, L"-70\r", -10.0f, L"-10"},
        {"typing a fraction into an integer spinner", true, 0.0f, L"2.6\r", 3.0f, L"3"},
        {"typing no number gives the value back", false, 0.5f, L"x\r", 0.5f, L"0.500"},
        {"leaving the edit takes the typed value", false, 0.0f, L"-0.5", -0.5f, L"-0.500"},
    };
    // Each case resets limits, scale and link before setting its value, because the spinner keeps
    // its state from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.integer) {
            spinner->SetLimits(-10, 10, FALSE);
            spinner->LinkToEdit(edit, EDITTYPE_INT);
            // SetValue from code is not clamped: 5.5 and 123456789 stay as set.
            spinner->SetValue(static_cast<int>(c.value), FALSE);
        } else {
            spinner->SetLimits(-1.0f, 1.0f, FALSE);
            spinner->SetScale(0.25f);
            spinner->LinkToEdit(edit, EDITTYPE_FLOAT);
            spinner->SetValue(static_cast<float>(c.value), FALSE);
        }
        // A click up from 5.5 lands on the limit 1.0 rather than 5.75, and from 0.5 it gives 0.75.
        // Typed 7 and -70 clamp to 1 and -10, 2.6 in an integer spinner rounds to 3, and "x"
        // restores the 0.5 that was shown.
        if (!c.action) {
            ASSERT_TRUE(Driver::Spin(spinnerWindow, 1));
        } else {
            // Typing replaces the shown text; then the focus moves on.
            ASSERT_TRUE(Driver::Type(edit, std::wstring(12, L'\b') + c.action));
            // Typing nothing into the other edit moves focus there, which is what commits "-0.5"
            // without an Enter.
            ASSERT_TRUE(Driver::Type(other, L""));
        }
        // Both sides are rounded to float, so 123456789 compares equal here; its exact value is
        // checked through GetIVal and the shown text.
        EXPECT_EQ(spinner->GetFVal(), static_cast<float>(c.expected));
        if (c.integer) {
            EXPECT_EQ(spinner->GetIVal(), static_cast<int>(c.expected));
        }
        wchar_t text[32];
        GetWindowTextW(edit, text, 32);
        EXPECT_STREQ(text, c.shown);
    }

    // The interface enables and disables the edit with its spinner; the
    // spinner's own window alone leaves the edit as it is.
    spinner->Disable();
    EXPECT_FALSE(IsWindowEnabled(edit));
    spinner->Enable(TRUE);
    EXPECT_TRUE(IsWindowEnabled(edit));
    // EnableWindow on the spinner's own window blocks spinning but leaves the edit enabled.
    EnableWindow(spinnerWindow, FALSE);
    EXPECT_FALSE(Driver::Spin(spinnerWindow, 1));
    EXPECT_TRUE(IsWindowEnabled(edit));
    EnableWindow(spinnerWindow, TRUE);
    spinner->Enable(FALSE);
    // Linking a new edit to a disabled spinner disables that edit at once.
    spinner->LinkToEdit(other, EDITTYPE_FLOAT);
    EXPECT_FALSE(IsWindowEnabled(other)) << "linked to a disabled spinner";
    ReleaseISpinner(spinner);
    DestroyWindow(top);
}

TEST(HostCustomControls, ImagesComeFromReadableFilesAndAreCountedUntilFreed) {
    const size_t gdi = WinStandIn::LiveGdiObjects();
    const std::wstring icons = WinStandIn::Utf8ToWide(COBBLANE_SOURCE_DIR "/install/icons/");
    // A .bmp loaded from a file as a 22x22 icon counts as one live GDI object until DestroyIcon,
    // and it keeps its leaf name as its source.
    HANDLE icon = LoadImageW(nullptr, (icons + L"add_group.bmp").c_str(), IMAGE_ICON, 22, 22,
                             LR_LOADFROMFILE);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(WinStandIn::ImageSource(icon), L"add_group.bmp");
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 1);
    // The missing file gives null and adds nothing, as the final count check confirms.
    EXPECT_EQ(LoadImageW(nullptr, (icons + L"missing.bmp").c_str(), IMAGE_ICON, 22, 22,
                         LR_LOADFROMFILE),
              nullptr);
    // DeleteObject refuses the icon handle and leaves the count as it is; only DestroyIcon frees
    // it.
    EXPECT_FALSE(DeleteObject(icon)) << "an icon is not a GDI object to delete";
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon)));
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}
