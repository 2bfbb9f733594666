// The host's slider control, as the model selection uses it.
#include <gtest/gtest.h>

#include <string>

#include "UserActions.h"
#include "WindowDump.h"
#include "host/host_ui.h"
#include "host/slider_ui.h"
#include "host_sdk.h"
#include "win/event_log.h"

namespace {

// A null parent makes a visible top-level window; otherwise a visible child whose control ID
// travels in the HMENU argument, as Win32 expects for child windows.
HWND Make(const wchar_t* cls, HWND parent, int id = 0) {
    return CreateWindowExW(0, cls, L"", parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, 0, 0, 50, 20,
                           parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                           nullptr);
}

// At most 63 characters are read, which is ample for the three-decimal numbers compared here.
std::wstring Text(HWND window) {
    wchar_t buffer[64] = {};
    GetWindowTextW(window, buffer, 64);
    return buffer;
}

}  // namespace

// Each successful GetISlider adds one live interface until ReleaseISlider; a window of another
// class gives none. Limits set without clamping leave 3 in place, a value set with notify FALSE
// sends no CC_SLIDER_CHANGE while TRUE sends one, and clamping limits raise -2 to 0.25.
TEST(HostSlider, ValueLimitsAndNotificationsFollowTheCaller) {
    HWND top = Make(L"Static", nullptr);
    HWND slider = Make(L"SliderControl", top, 5);
    HWND edit = Make(L"CustEdit", top, 6);
    const size_t live = HostApp::LiveSliderInterfaces();
    EXPECT_EQ(GetISlider(edit), nullptr);
    ISliderControl* s = GetISlider(slider);
    ASSERT_TRUE(s);
    EXPECT_EQ(HostApp::LiveSliderInterfaces(), live + 1);

    s->SetValue(3.0f, FALSE);
    s->SetLimits(0.0f, 1.0f, FALSE);
    EXPECT_EQ(s->GetFVal(), 3.0f) << "limits set without clamping keep the value";
    s->LinkToEdit(edit, EDITTYPE_FLOAT);
    EXPECT_EQ(Text(edit), L"3.000");
    // Clearing the log makes the message counts below count only what happens after linking.
    WinStandIn::ResetEventLog();
    s->SetValue(1.0f / 3.0f, FALSE);
    EXPECT_EQ(s->GetFVal(), 1.0f / 3.0f) << "the value is kept exactly, not as the edit shows it";
    EXPECT_EQ(Text(edit), L"0.333");
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SLIDER_CHANGE), 0u);
    s->SetValue(-2.0f, TRUE);
    EXPECT_EQ(s->GetFVal(), -2.0f) << "the caller's value is kept outside the limits";
    EXPECT_EQ(Text(edit), L"-2.000");
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SLIDER_CHANGE), 1u);
    s->SetLimits(0.25f, 1.0f, TRUE);
    EXPECT_EQ(s->GetFVal(), 0.25f);
    s->SetTooltip(true, L"Probability");
    EXPECT_EQ(HostApp::DescribeSlider(slider), L"value 0.250 tip \"Probability\"");
    EXPECT_EQ(HostApp::DescribeSlider(edit), L"");

    ReleaseISlider(s);
    EXPECT_EQ(HostApp::LiveSliderInterfaces(), live);
    DestroyWindow(top);
}

// User input is clamped where caller input is not: dragging to 7 gives the upper limit 1, and each
// drag notifies the parent once, hence 2. Typed text commits on Enter or focus loss, non-numbers
// are refused and the edit redisplays the current value, and a disabled slider refuses drags.
TEST(HostSlider, TheUsersDragAndTypingStayWithinTheLimits) {
    HWND top = Make(L"Static", nullptr);
    HWND slider = Make(L"SliderControl", top, 5);
    HWND edit = Make(L"CustEdit", top, 6);
    ISliderControl* s = GetISlider(slider);
    s->SetLimits(0.0f, 1.0f, FALSE);
    s->LinkToEdit(edit, EDITTYPE_FLOAT);
    WinStandIn::ResetEventLog();

    ASSERT_TRUE(HostApp::Slide(slider, 0.75f));
    EXPECT_EQ(s->GetFVal(), 0.75f);
    EXPECT_EQ(Text(edit), L"0.750");
    ASSERT_TRUE(HostApp::Slide(slider, 7.0f));
    EXPECT_EQ(s->GetFVal(), 1.0f);
    EXPECT_EQ(WinStandIn::MessageCount(top, CC_SLIDER_CHANGE), 2u);

    // Enter in the linked edit sets the slider (and still tells the parent).
    SetWindowTextW(edit, L"");
    ASSERT_TRUE(Driver::Type(edit, L"0.125\r"));
    EXPECT_EQ(s->GetFVal(), 0.125f);
    EXPECT_EQ(Text(edit), L"0.125");
    EXPECT_EQ(WinStandIn::MessageCount(top, WM_CUSTEDIT_ENTER), 1u);
    SetWindowTextW(edit, L"");
    // Typed 5 is clamped to the upper limit 1, just as a drag is.
    ASSERT_TRUE(Driver::Type(edit, L"5\r"));
    EXPECT_EQ(s->GetFVal(), 1.0f);
    SetWindowTextW(edit, L"");
    ASSERT_TRUE(Driver::Type(edit, L"abc\r"));
    EXPECT_EQ(s->GetFVal(), 1.0f) << "text that is not a number changes nothing";
    EXPECT_EQ(Text(edit), L"1.000");
    // Leaving the edit takes what was typed too.
    SetWindowTextW(edit, L"0.5");
    SendMessageW(edit, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(s->GetFVal(), 0.5f);

    s->Disable();
    EXPECT_FALSE(HostApp::Slide(slider, 0.1f));
    EXPECT_EQ(s->GetFVal(), 0.5f);
    ReleaseISlider(s);
    // The slider may go before its edit: the edit keeps working on its own.
    DestroyWindow(slider);
    ASSERT_TRUE(Driver::Type(edit, L"1\r"));
    // Four Enters were typed (0.125, 5, abc and 1), so the parent is told of each one, whether or
    // not the text was a number or the slider still exists.
    EXPECT_EQ(WinStandIn::MessageCount(top, WM_CUSTEDIT_ENTER), 4u);
    DestroyWindow(top);
}
