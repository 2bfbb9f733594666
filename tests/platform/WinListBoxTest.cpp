// List boxes: lines added in order, read back and shown in window dumps.
#include <gtest/gtest.h>

#include <string>

#include "WindowDump.h"
#include "win_api.h"

TEST(WinListBox, KeepsItsLinesInOrderAndTheDumpShowsThem) {
    HWND top = CreateWindowExW(0, L"Static", L"", WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr,
                               nullptr, nullptr);
    HWND list = CreateWindowExW(0, WC_LISTBOXW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top,
                                reinterpret_cast<HMENU>(1112), nullptr, nullptr);
    // LB_ADDSTRING returns the new line's zero-based index, so 0 and then 1 show each line
    // appended after the last.
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"ROCKS \t0.5")), 0);
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"pine \t1")), 1);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    // "pine \t1" is seven characters, with the tab counted as one.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 1, 0), 7);
    // Index 2 is past the two lines, so the length query gives LB_ERR.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 2, 0), LB_ERR);
    wchar_t buffer[16] = {};
    // The returned 10 is the length without the terminator, and the 16-wide buffer holds it all.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 10);
    EXPECT_EQ(std::wstring(buffer), L"ROCKS \t0.5");
    EXPECT_NE(Driver::DumpWindowTree(top).find("ListBox id 1112 \"\" at 0,0 size 50x20 enabled "
                                               "visible item \"ROCKS \t0.5\" item \"pine \t1\""),
              std::string::npos)
        << Driver::DumpWindowTree(top);
    // LB_RESETCONTENT drops every line, which the count of 0 below confirms.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    DestroyWindow(top);
}
