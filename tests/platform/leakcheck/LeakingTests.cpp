// Tests that leave things behind on purpose: CTest runs each alone and passes
// when the leak check's failure message appears.
#include <gtest/gtest.h>

#include "win/win_system.h"
#include "win/window_table.h"
#include "win_api.h"

TEST(Leaking, Window) {
    CreateWindowExW(0, L"Static", L"forgotten", WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                    nullptr);
}

TEST(Leaking, Brush) { CreateSolidBrush(RGB(1, 2, 3)); }

TEST(Leaking, Module) { WinStandIn::RegisterModule("forgotten", ""); }
