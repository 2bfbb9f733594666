// System settings a window procedure asks for: time, wheel and mouse
// settings, screen metrics. The stand-in's clock only moves when told to.
#pragma once

#include "win/types.h"

constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT WHEEL_PAGESCROLL = 0xFFFFFFFF;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;

// Milliseconds, from the stand-in's clock.
DWORD GetTickCount();
UINT GetDoubleClickTime();
// Only SPI_GETWHEELSCROLLLINES: its UINT goes to param. FALSE otherwise, or
// while a test has made the setting unavailable.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* param, UINT winIni);
int GetSystemMetrics(int index);
