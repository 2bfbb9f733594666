// Combo boxes, the colours a static paints with, and the font a dialog
// template gives its controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UserActions.h"
#include "WindowDump.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/win_system.h"
#include "win/window_table.h"
#include "win_api.h"

namespace {

// The item list is read from the recorded window state, not by sending messages to the combo.
std::vector<std::wstring> Items(HWND combo) {
    WinStandIn::WindowState s;
    WinStandIn::ReadWindow(combo, s);
    return s.items;
}

std::wstring Text(HWND window) {
    WinStandIn::WindowState s;
    WinStandIn::ReadWindow(window, s);
    return s.text;
}

// Each combo is a child with control id 5, which reappears in WM_COMMAND's wParam and in the
// window dump.
HWND Combo(HWND parent, DWORD style) {
    return CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 60, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
}

}  // namespace

TEST(WinComboBox, ItemsKeepTheirOrderOrSortAndTheSelectionFollows) {
    HWND top = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HWND plain = Combo(top, CBS_DROPDOWN);
    HWND sorted = Combo(top, CBS_DROPDOWNLIST | CBS_SORT);
    for (const wchar_t* text : {L"moss", L"Bark", L"ivy"}) {
        SendMessageW(plain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    EXPECT_EQ(Items(plain), (std::vector<std::wstring>{L"moss", L"Bark", L"ivy"}));
    // The plain box keeps insertion order while CBS_SORT sorts; a fresh box has no selection.
    EXPECT_EQ(Items(sorted), (std::vector<std::wstring>{L"Bark", L"ivy", L"moss"}));
    EXPECT_EQ(SendMessageW(sorted, CB_GETCURSEL, 0, 0), CB_ERR);

    // The selection is shown as the text and moves with items sorted in before it.
    EXPECT_EQ(SendMessageW(sorted, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(Text(sorted), L"ivy");
    // "fern" sorts in at index 1, pushing the selected "ivy" from 1 to 2, and the selection
    // follows it.
    EXPECT_EQ(SendMessageW(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"fern")), 1);
    EXPECT_EQ(SendMessageW(sorted, CB_GETCURSEL, 0, 0), 2);
    wchar_t buffer[8];
    // The length excludes the terminator; the 8-character buffer holds "ivy" and its terminator.
    EXPECT_EQ(SendMessageW(sorted, CB_GETLBTEXTLEN, 2, 0), 3);
    EXPECT_EQ(SendMessageW(sorted, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, L"ivy");
    // Index 4 is past the four items.
    EXPECT_EQ(SendMessageW(sorted, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    EXPECT_EQ(SendMessageW(sorted, CB_GETCOUNT, 0, 0), 4);

    // Past the end or -1 clears the selection; resetting clears everything.
    EXPECT_EQ(SendMessageW(plain, CB_SETCURSEL, 0, 0), 0);
    // An index past the end fails and also drops the earlier selection, leaving no selection and
    // an empty text.
    EXPECT_EQ(SendMessageW(plain, CB_SETCURSEL, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(plain, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(plain), L"");
    // Resetting empties the items, the selection and the shown text together.
    SendMessageW(sorted, CB_RESETCONTENT, 0, 0);
    EXPECT_TRUE(Items(sorted).empty());
    EXPECT_EQ(SendMessageW(sorted, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(sorted), L"");
    DestroyWindow(top);
}

TEST(WinComboBox, TheUsersChoiceTellsTheParentUnlessTheBoxIsDisabled) {
    HWND top = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HWND combo = Combo(top, CBS_DROPDOWN);
    for (const wchar_t* text : {L"Diffuse", L"Bump"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The log is cleared after setup so only messages from the choices below are collected.
    WinStandIn::ResetEventLog();
    EXPECT_FALSE(Driver::Choose(combo, 2)) << "no such item";
    ASSERT_TRUE(Driver::Choose(combo, 1));
    std::vector<WPARAM> commands;
    for (const auto& e : WinStandIn::Events(WinStandIn::EventKind::Message))
        if (e.window == top && e.message == WM_COMMAND) commands.push_back(e.wParam);
    // Only the successful choice notifies the parent: one WM_COMMAND with id 5 and CBN_SELCHANGE;
    // the refused index 2 sends nothing.
    EXPECT_EQ(commands, std::vector<WPARAM>{MAKEWPARAM(5, CBN_SELCHANGE)});
    EnableWindow(combo, FALSE);
    // A disabled box refuses the choice and its selection stays at 1.
    EXPECT_FALSE(Driver::Choose(combo, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Driver::DumpWindowTree(top),
              "Static \"\" at 0,0 size 100x100 enabled visible\n"
              "  ComboBox id 5 \"Bump\" at 0,0 size 80x60 disabled visible items (\"Diffuse\" "
              "\"Bump\") sel 1\n");
    DestroyWindow(top);
}

TEST(WinStaticColours, AStaticPaintsWithWhatItsParentAnswers) {
    // The nested struct's static procedure cannot capture locals, so the brush is reached through
    // this static.
    static HBRUSH brush = nullptr;
    struct Proc {
        static LRESULT CALLBACK Parent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            if (m != WM_CTLCOLORSTATIC) return DefWindowProcW(w, m, wp, lp);
            SetBkColor(reinterpret_cast<HDC>(wp), RGB(10, 20, 30));
            return reinterpret_cast<LRESULT>(brush);
        }
    };
    // The GDI count is taken before the brush is made, so returning to it later shows every object
    // made here, including the painting's device contexts, was released.
    const size_t gdi = WinStandIn::LiveGdiObjects();
    brush = CreateSolidBrush(RGB(200, 100, 0));
    HWND parent = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND answered = CreateWindowExW(0, WC_STATICW, L"a", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                    parent, nullptr, nullptr, nullptr);
    HWND plain = CreateWindowExW(0, WC_STATICW, L"b", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, answered,
                                 nullptr, nullptr, nullptr);
    // The parent's procedure is replaced after the children exist; the colours are asked for when
    // StaticColours runs, so the new procedure answers.
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc::Parent));
    COLORREF background = 0, painted = 0;
    ASSERT_TRUE(WinStandIn::StaticColours(answered, background, painted));
    EXPECT_EQ(background, RGB(10, 20, 30));
    EXPECT_EQ(painted, RGB(200, 100, 0));
    // The plain static's parent uses the default procedure, which answers WM_CTLCOLORSTATIC with
    // no brush.
    EXPECT_FALSE(WinStandIn::StaticColours(plain, background, painted)) << "its parent gives none";
    EXPECT_FALSE(WinStandIn::StaticColours(parent, background, painted)) << "no parent";
    EXPECT_EQ(Driver::DumpWindowTree(parent),
              "Static \"\" at 0,0 size 40x40 enabled visible\n"
              "  Static id 0 \"a\" at 0,0 size 10x10 enabled visible text-bg #0a141e brush #c86400\n"
              "    Static id 0 \"b\" at 0,0 size 10x10 enabled visible\n");
    DestroyWindow(parent);
    DeleteObject(brush);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi) << "the painting's device contexts are released";
}

TEST(WinDialogFont, ATemplateFontReachesEveryControlAndGoesWithTheDialog) {
    HINSTANCE module =
        WinStandIn::RegisterModule("font test", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc");
    const size_t gdi = WinStandIn::LiveGdiObjects();
    struct Proc {
        // The procedure returns TRUE only for WM_INITDIALOG.
        static INT_PTR CALLBACK Dialog(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }
    };
    HWND panel = CreateWindowExW(0, WC_STATICW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    for (int pixelsPerInch : {96, 144}) {
        WinStandIn::SetPixelsPerInch(pixelsPerInch);
        // Template 121 names an 8-point MS Sans Serif font, created freshly for each pixel
        // density.
        HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(121), panel, Proc::Dialog, 0);
        ASSERT_NE(dialog, nullptr);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
        LOGFONTW read{};
        ASSERT_EQ(GetObjectW(font, sizeof read, &read), static_cast<int>(sizeof read));
        EXPECT_STREQ(read.lfFaceName, L"MS Sans Serif");
        // 8 points at 96 pixels per inch is 8 * 96 / 72 = 10.67, rounded to 11 and negated as a
        // character height; at 144 it is exactly 16.
        EXPECT_EQ(read.lfHeight, pixelsPerInch == 96 ? -11 : -16) << "8 points";
        EXPECT_EQ(read.lfWeight, FW_NORMAL);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            EXPECT_EQ(SendMessageW(c, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
        // One font is created for the dialog and shared by all its controls, and it is deleted
        // when the dialog is destroyed.
        EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 1);
        DestroyWindow(dialog);
        EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
    }
    // The density is put back to 96 for the tests that follow.
    WinStandIn::SetPixelsPerInch(96);
    DestroyWindow(panel);
    WinStandIn::UnregisterModule(module);
}
