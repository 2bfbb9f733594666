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
    const size_t live = HostApp::LiveControlInterfaces();
    EXPECT_EQ(GetICustEdit(spinner), nullptr);
    EXPECT_EQ(GetISpinner(edit), nullptr);
    EXPECT_EQ(GetICustStatus(top), nullptr);
    ICustEdit* e = GetICustEdit(edit);
    ISpinnerControl* s = GetISpinner(spinner);
    ICustStatus* st = GetICustStatus(status);
    ASSERT_TRUE(e && s && st);
    EXPECT_EQ(HostApp::LiveControlInterfaces(), live + 3);

    // The spinner shows its value in its edit; integer limits step by whole numbers.
    s->LinkToEdit(edit, EDITTYPE_INT);
    s->SetLimits(0, 10, FALSE);
    s->SetScale(0.5f);
    s->SetValue(4, FALSE);
    EXPECT_EQ(e->GetInt(), 4);
    WinStandIn::ResetEventLog();
    ASSERT_TRUE(Driver::Spin(spinner, 3));
    EXPECT_EQ(s->GetIVal(), 7);
    ASSERT_TRUE(Driver::Spin(spinner, 10));
    EXPECT_EQ(s->GetIVal(), 10) << "the user's spin stops at the limit";
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SPINNER_CHANGE), 2u);
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SPINNER_BUTTONUP), 2u);
    s->Disable();
    EXPECT_FALSE(Driver::Spin(spinner, 1));

    // Typing ends with Enter, which the parent hears of; bad numbers say so.
    BOOL valid = TRUE;
    ASSERT_TRUE(Driver::Type(edit, L"\b\bx\r"));
    EXPECT_EQ(WinStandIn::MessageCount(top, WM_CUSTEDIT_ENTER), 1u);
    EXPECT_EQ(e->GetInt(&valid), 0);
    EXPECT_FALSE(valid);
    e->SetBold(TRUE);
    e->SetTooltip(true, L"Name");
    st->SetText(L"12");
    EXPECT_EQ(Driver::DumpWindowTree(top),
              "Static \"\" at 0,0 size 50x20 enabled visible\n"
              "  CustEdit id 7 \"x\" at 0,0 size 50x20 enabled visible focused bold tip \"Name\"\n"
              "  SpinnerControl id 8 \"\" at 0,0 size 50x20 disabled visible value 10.000\n"
              "  CustStatus id 9 \"12\" at 0,0 size 50x20 enabled visible\n");

    ReleaseICustEdit(e);
    ReleaseISpinner(s);
    ReleaseICustStatus(st);
    EXPECT_EQ(HostApp::LiveControlInterfaces(), live);
    DestroyWindow(top);
}

TEST(HostCustomControls, ImagesComeFromReadableFilesAndAreCountedUntilFreed) {
    const size_t gdi = WinStandIn::LiveGdiObjects();
    const std::wstring icons = WinStandIn::Utf8ToWide(COBBLANE_SOURCE_DIR "/install/icons/");
    HANDLE icon = LoadImageW(nullptr, (icons + L"add_group.bmp").c_str(), IMAGE_ICON, 22, 22,
                             LR_LOADFROMFILE);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(WinStandIn::ImageSource(icon), L"add_group.bmp");
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 1);
    EXPECT_EQ(LoadImageW(nullptr, (icons + L"missing.bmp").c_str(), IMAGE_ICON, 22, 22,
                         LR_LOADFROMFILE),
              nullptr);
    EXPECT_FALSE(DeleteObject(icon)) << "an icon is not a GDI object to delete";
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon)));
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}
