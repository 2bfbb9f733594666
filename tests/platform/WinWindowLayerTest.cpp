// Sibling order, focus, parent notification, scroll bars, tooltips, edits,
// GDI objects and system settings of the window stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/event_log.h"
#include "win/user_input.h"
#include "win/window_table.h"
#include "win_api.h"

namespace {

// Creates a visible 50x20 window of class cls at (x, y); it is a child of parent when one is given
// and a top-level popup otherwise.
HWND Make(const wchar_t* cls, HWND parent, int x = 0, int y = 0, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, cls, L"", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, x, y, 50,
                           20, parent, nullptr, nullptr, nullptr);
}

// Walks the children front to back in z order, from GW_CHILD along GW_HWNDNEXT until null.
std::vector<HWND> Siblings(HWND parent) {
    std::vector<HWND> out;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
}

// Filters the event log to one message sent to one window, in log order; callers reset the log so
// earlier activity is not counted.
std::vector<WinStandIn::Event> MessagesTo(HWND window, UINT message) {
    std::vector<WinStandIn::Event> out;
    for (const auto& e : WinStandIn::Events(WinStandIn::EventKind::Message))
        if (e.window == window && e.message == message) out.push_back(e);
    return out;
}

}  // namespace

TEST(WinWindowLayer, SiblingsKeepCreationOrderUntilMovedInZOrder) {
    HWND parent = Make(L"Static", nullptr);
    HWND a = Make(L"Static", parent), b = Make(L"Static", parent), c = Make(L"Static", parent);
    EXPECT_EQ(Siblings(parent), (std::vector<HWND>{a, b, c}));
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE;
    // HWND_TOP moves c to the front and HWND_BOTTOM to the end, while passing a window inserts
    // after it, so a then follows b.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, keep);
    EXPECT_EQ(Siblings(parent), (std::vector<HWND>{c, a, b}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, keep);
    EXPECT_EQ(Siblings(parent), (std::vector<HWND>{a, b, c}));
    SetWindowPos(a, b, 0, 0, 0, 0, keep);
    EXPECT_EQ(Siblings(parent), (std::vector<HWND>{b, a, c}));
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, keep | SWP_NOZORDER);
    EXPECT_EQ(Siblings(parent), (std::vector<HWND>{b, a, c})) << "SWP_NOZORDER keeps the order";
    EXPECT_TRUE(IsChild(parent, a));
    EXPECT_FALSE(IsChild(a, parent));
    POINT p{5, 6};
    // Worked example: parent is at (100,200) and a at (10,20) inside it, so a's point (5,6)
    // becomes (115,226) on screen and (15,26) relative to parent.
    MoveWindow(parent, 100, 200, 50, 20, TRUE);
    MoveWindow(a, 10, 20, 5, 5, TRUE);
    ASSERT_TRUE(ClientToScreen(a, &p));
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 226);
    ASSERT_TRUE(ScreenToClient(parent, &p));
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 26);
    DestroyWindow(parent);
}

TEST(WinWindowLayer, FocusMovesWithKillAndSetMessages) {
    WinStandIn::ResetEventLog();
    HWND parent = Make(L"Static", nullptr);
    HWND a = Make(L"Edit", parent), b = Make(L"Edit", parent);
    // SetFocus returns the window that had focus before; here none did.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    ASSERT_EQ(MessagesTo(a, WM_KILLFOCUS).size(), 1u);
    // The losing window's WM_KILLFOCUS carries the gaining window in wParam.
    EXPECT_EQ(MessagesTo(a, WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(MessagesTo(b, WM_SETFOCUS).size(), 1u);
    WinStandIn::WindowState state;
    WinStandIn::ReadWindow(b, state);
    EXPECT_TRUE(state.focused);
    EnableWindow(a, FALSE);
    EXPECT_EQ(SetFocus(a), nullptr) << "a disabled window takes no focus";
    EXPECT_EQ(GetFocus(), b);
    // Destroying the focused window leaves no focus, rather than passing it on.
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(parent);
}

TEST(WinWindowLayer, AncestorsHearOfChildrenAndPressesUnlessTheChildOptsOut) {
    HWND top = Make(L"Static", nullptr);
    HWND list = Make(L"Static", top, 10, 20);
    WinStandIn::ResetEventLog();
    // The log is reset after list is created, so only the creation of row and quiet is counted,
    // and quiet opts out with WS_EX_NOPARENTNOTIFY.
    HWND row = Make(L"Button", list, 3, 4);
    HWND quiet = Make(L"Static", list, 0, 0, WS_EX_NOPARENTNOTIFY);
    ASSERT_EQ(MessagesTo(list, WM_PARENTNOTIFY).size(), 1u);
    EXPECT_EQ(LOWORD(MessagesTo(list, WM_PARENTNOTIFY)[0].wParam), WM_CREATE);
    EXPECT_EQ(MessagesTo(list, WM_PARENTNOTIFY)[0].lParam, reinterpret_cast<LPARAM>(row));
    EXPECT_EQ(MessagesTo(top, WM_PARENTNOTIFY).size(), 1u) << "and the ancestors above";

    WinStandIn::ResetEventLog();
    ASSERT_TRUE(WinStandIn::MouseClick(row, {5, 6}));
    const auto notes = MessagesTo(list, WM_PARENTNOTIFY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(LOWORD(notes[0].wParam), WM_LBUTTONDOWN);
    // Worked example: a click at (5,6) in row, which sits at (3,4) in list, gives (8,10) for list.
    // List sits at (10,20) in top, so top gets (18,30).
    EXPECT_EQ(notes[0].lParam, MAKELPARAM(8, 10)) << "in the list's client coordinates";
    EXPECT_EQ(MessagesTo(top, WM_PARENTNOTIFY)[0].lParam, MAKELPARAM(18, 30));
    EXPECT_EQ(MessagesTo(row, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(MessagesTo(row, WM_LBUTTONUP).size(), 1u);

    WinStandIn::ResetEventLog();
    WinStandIn::MouseClick(quiet, {1, 1});
    EXPECT_TRUE(MessagesTo(list, WM_PARENTNOTIFY).empty());
    EnableWindow(top, FALSE);
    // Disabling the top-level window blocks clicks on its descendants, and MouseClick reports
    // false.
    EXPECT_FALSE(WinStandIn::MouseClick(row, {1, 1})) << "a disabled top-level window";
    DestroyWindow(top);
}

TEST(WinWindowLayer, ScrollInfoIsClampedAsTheSystemDoes) {
    HWND list = Make(L"Static", nullptr);
    // Each case gives the range, page and position set, then the page and position expected back.
    // The position is held within min to max-page+1, so 95 on 0..99 with page 10 becomes 90 and 20
    // on 5..20 with page 4 becomes 17. A page wider than the range, 30 on 0..9, shrinks to the
    // range size, 10.
    struct Case {
        int min, max, page, pos;
        int page_out, pos_out;
    } cases[] = {
        {0, 99, 10, 50, 10, 50}, {0, 99, 10, 95, 10, 90}, {0, 99, 10, -5, 10, 0},
        {0, 9, 30, 5, 10, 0},    {0, 0, 0, 0, 0, 0},      {5, 20, 4, 20, 4, 17},
    };
    for (const Case& c : cases) {
        SCROLLINFO in{sizeof(SCROLLINFO),
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      c.min,
                      c.max,
                      static_cast<UINT>(c.page),
                      c.pos,
                      0};
        // SetScrollInfo returns the clamped position, not the one requested.
        EXPECT_EQ(SetScrollInfo(list, SB_VERT, &in, TRUE), c.pos_out) << c.pos;
        SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &out));
        EXPECT_EQ(out.nMin, c.min);
        EXPECT_EQ(out.nMax, c.max);
        EXPECT_EQ(static_cast<int>(out.nPage), c.page_out) << c.max << " " << c.page;
        EXPECT_EQ(out.nPos, c.pos_out);
    }
    SCROLLINFO bad{0, SIF_ALL, 0, 0, 0, 0, 0};
    // A cbSize of 0 makes GetScrollInfo fail.
    EXPECT_FALSE(GetScrollInfo(list, SB_VERT, &bad));
    HWND row = Make(L"Static", list, 2, 40);
    // SW_SCROLLCHILDREN moves the children with the content, so row, placed 40 below list's top,
    // ends 22 below it after the -18 scroll.
    ScrollWindowEx(list, 0, -18, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE);
    RECT r, l;
    GetWindowRect(row, &r);
    GetWindowRect(list, &l);
    EXPECT_EQ(r.top - l.top, 22);
    DestroyWindow(list);
}

TEST(WinWindowLayer, TooltipsKeepTheirToolsAndGoWithTheirOwner) {
    HWND dialog = Make(L"Static", nullptr);
    HWND control = Make(L"Button", dialog);
    // The tooltip is owned by dialog, so destroying dialog later destroys the tooltip too.
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(tip);
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    wchar_t text[] = L"Add new group with default settings";
    TTTOOLINFOW tool{sizeof(TTTOOLINFOW),
                     TTF_IDISHWND | TTF_SUBCLASS,
                     dialog,
                     reinterpret_cast<UINT_PTR>(control),
                     {},
                     nullptr,
                     text,
                     0,
                     nullptr};
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    // A cbSize smaller than the structure makes TTM_ADDTOOLW fail, so the count stays at one tool.
    tool.cbSize = 4;
    EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    WinStandIn::WindowState state;
    ASSERT_TRUE(WinStandIn::ReadWindow(tip, state));
    EXPECT_EQ(state.tools, std::vector<std::wstring>{text});
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(tip));
}

TEST(WinWindowLayer, TypingGoesToAnEnabledEditAndTakesTheFocus) {
    HWND parent = Make(L"Static", nullptr);
    HWND edit = Make(L"Edit", parent);
    // Type feeds characters in order, and \b erases the previous one, so the edit ends with Rockx
    // and gains the focus.
    EXPECT_TRUE(WinStandIn::Type(edit, L"Rocks\bx"));
    EXPECT_EQ(GetFocus(), edit);
    wchar_t buffer[16];
    GetWindowTextW(edit, buffer, 16);
    EXPECT_STREQ(buffer, L"Rockx");
    EnableWindow(edit, FALSE);
    // A disabled edit refuses input and keeps its text.
    EXPECT_FALSE(WinStandIn::Type(edit, L"y"));
    GetWindowTextW(edit, buffer, 16);
    EXPECT_STREQ(buffer, L"Rockx");
    DestroyWindow(parent);
}

TEST(WinWindowLayer, TheWheelOfAChildReachesItsParent) {
    // The vector is static so the capture-less window procedure can reach it, and it is cleared in
    // case the test runs again in the same process.
    static std::vector<short> deltas;
    deltas.clear();
    struct Proc {
        static LRESULT CALLBACK Parent(HWND w, UINT m, WPARAM wp, LPARAM lp) {
            // HIWORD of wParam holds the signed wheel delta.
            if (m == WM_MOUSEWHEEL) return deltas.push_back(static_cast<short>(HIWORD(wp))), 0;
            return DefWindowProcW(w, m, wp, lp);
        }
    };
    HWND parent = Make(L"Static", nullptr);
    SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc::Parent));
    HWND child = Make(L"Edit", parent);
    // The wheel turned over the child reaches the parent's procedure as -120, before the 40 turned
    // over the parent itself.
    WinStandIn::TurnWheel(child, -WHEEL_DELTA);
    WinStandIn::TurnWheel(parent, 40);
    EXPECT_EQ(deltas, (std::vector<short>{-120, 40}));
    DestroyWindow(parent);
}

TEST(WinWindowLayer, FontsPensAndDeviceContextsAreCountedLive) {
    // Each font, pen and device context counts as one live GDI object until it is deleted or
    // released.
    const size_t before = WinStandIn::LiveGdiObjects();
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::wcscpy(lf.lfFaceName, L"MS Sans Serif");
    HFONT font = CreateFontIndirectW(&lf);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), before + 3);
    LOGFONTW read{};
    EXPECT_EQ(GetObjectW(font, sizeof read, &read), static_cast<int>(sizeof read));
    EXPECT_EQ(read.lfWeight, FW_BOLD);
    EXPECT_STREQ(read.lfFaceName, L"MS Sans Serif");
    // SelectObject returns the object of the same kind selected before: null the first time for
    // each kind, then the earlier font.
    EXPECT_EQ(SelectObject(dc, font), nullptr);
    EXPECT_EQ(SelectObject(dc, pen), nullptr) << "another kind has its own slot";
    EXPECT_EQ(SelectObject(dc, font), font);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    // The pixels-per-inch value is read on each GetDeviceCaps call, and it is set back to 96 so
    // later tests see the default.
    WinStandIn::SetPixelsPerInch(120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    WinStandIn::SetPixelsPerInch(96);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    // Releasing the same DC a second time fails with 0, just as deleting the font a second time
    // fails.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), before);
    HWND w = Make(L"Static", nullptr);
    // WM_GETFONT returns the handle given in WM_SETFONT, even though that font was deleted above.
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageW(w, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    DestroyWindow(w);
}

TEST(WinWindowLayer, SystemSettingsComeFromTheStandInsClock) {
    const DWORD start = GetTickCount();
    // The tick count moves forward by exactly the milliseconds passed to AdvanceClock.
    WinStandIn::AdvanceClock(250);
    EXPECT_EQ(GetTickCount() - start, 250u);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    UINT lines = 0;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    WinStandIn::SetWheelScrollLines(WHEEL_PAGESCROLL);
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, WHEEL_PAGESCROLL);
    // Passing false makes the settings query fail; the value is then restored to 3 for later
    // tests.
    WinStandIn::SetWheelScrollLines(3, false);
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    WinStandIn::SetWheelScrollLines(3);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}
