/*
 * Checks three things: the main window handle that the core interface returns; where CenterWindow
 * puts a window over a parent or over the screen; and that creating and deleting a node and
 * redrawing all land in one event log, which HostApp::ResetScene empties.
 */
#include <gtest/gtest.h>

#include "host/host_app.h"
#include "host_sdk.h"
#include "win/event_log.h"
#include "win/window_table.h"
#include "win_api.h"

// The main window must be a live, enabled top-level window, and a second call must give the same
// handle, so other tests can use it without creating one.
TEST(HostWindow, TheMainWindowIsALiveWindowThatTestsMayLeave) {
    HWND main = GetCOREInterface()->GetMAXHWnd();
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_EQ(GetCOREInterface()->GetMAXHWnd(), main);
}

TEST(HostWindow, CenterWindowCentresOverTheParentOrTheScreen) {
    HWND main = GetCOREInterface()->GetMAXHWnd();
    HWND popup = CreateWindowExW(0, L"Static", L"", WS_POPUP, 5, 5, 300, 100, main, nullptr,
                                 nullptr, nullptr);
    HWND frame = CreateWindowExW(0, L"Static", L"", WS_POPUP, 100, 200, 400, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 100, 50, frame, nullptr,
                                 nullptr, nullptr);
    // Both popup cases expect the same 300 x 100 rectangle centred on (960, 540). The frame spans
    // 100..500 by 200..400 and is centred on (300, 300), so the 100 x 50 child lands at 250..350
    // by 275..325.
    struct Case {
        HWND window, parent;
        RECT expected;  // on screen
    } cases[] = {
        {popup, main, {810, 490, 1110, 590}},
        {popup, nullptr, {810, 490, 1110, 590}},
        {child, frame, {250, 275, 350, 325}},
    };
    for (const Case& c : cases) {
        CenterWindow(c.window, c.parent);
        RECT r;
        ASSERT_TRUE(GetWindowRect(c.window, &r));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 100) << "the size stays";
    // Destroying the frame also destroys its child, so two calls remove all three windows.
    DestroyWindow(popup);
    DestroyWindow(frame);
}

TEST(HostWindow, NodeChangesAndRedrawsShareTheEventLogAndItsReset) {
    // Resetting first clears events left by earlier tests, so exactly three entries are expected
    // here.
    HostApp::ResetScene();
    Interface* core = GetCOREInterface();
    INode* node = core->CreateObjectNode(nullptr);
    node->SetName(L"Box");
    core->DeleteNode(node);
    // Renaming adds no entry. The deletion records the node's name at that moment and is followed
    // by one redraw.
    const auto events = WinStandIn::Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, WinStandIn::EventKind::NodeCreated);
    EXPECT_EQ(events[1].kind, WinStandIn::EventKind::NodeDeleted);
    EXPECT_EQ(events[1].text, L"Box");
    EXPECT_EQ(events[2].kind, WinStandIn::EventKind::Redraw);
    EXPECT_EQ(HostApp::RedrawCount(), 1);
    ASSERT_EQ(HostApp::DeletedNodes().size(), 1u);
    // The same reset that clears the scene must also empty the log.
    HostApp::ResetScene();
    EXPECT_TRUE(WinStandIn::Events().empty());
}
