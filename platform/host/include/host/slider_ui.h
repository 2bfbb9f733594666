// The host application's side of its sliders, for tests and the test driver.
// Plug-in code never includes it.
#pragma once

#include <cstddef>
#include <string>

#include "win_api.h"

namespace HostApp {

// Slider interfaces got and not yet released.
size_t LiveSliderInterfaces();
// What a slider shows beyond its window text, for window dumps: "value v"
// and "tip \"text\""; empty for other windows.
std::wstring DescribeSlider(HWND window);
// A user dragging a slider to value: clamped to its limits, shown in the
// linked edit, and CC_SLIDER_CHANGE to the parent. False (nothing sent) for a
// window that is not an enabled slider.
bool Slide(HWND slider, float value);

}  // namespace HostApp
