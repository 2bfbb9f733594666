// The host application's side of its command panel and custom controls, for
// tests and the test driver. Plug-in code never includes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/types.h"
#include "win_api.h"

namespace HostApp {

struct RollupPage {
    HWND page;
    std::wstring title;
    bool closed;
    int category;
    int templateId;
};
// The pages of the command panel, top to bottom.
std::vector<RollupPage> RollupPages();
// The command panel's window; null while it shows no page.
HWND CommandPanel();
// A user clicking a page's title bar: a closed page opens (its dialog is
// shown), an open one closes (hidden, yet alive with its controls' state),
// and the pages below move. The dialog gets only the show or hide. False,
// nothing changed, for a window that is not a page of the panel or while the
// main window takes no input.
bool ClickRollupTitle(HWND page);
// Mouse messages the pages have passed to the rollup mouse handler, ever.
size_t RollupMouseMessages();

// Custom-control interfaces got and not yet released.
size_t LiveControlInterfaces();
// What a custom control shows beyond its window text, for window dumps:
// "bold", "value v" for spinners, "tip \"text\"" for tooltips; empty for
// other windows.
std::wstring DescribeCustomControl(HWND window);
// A user clicking a spinner's arrows: the value moves by clicks steps of its
// scale (whole steps, at least 1, for an integer edit form) within its
// limits, the linked edit follows, and the parent gets CC_SPINNER_CHANGE and
// CC_SPINNER_BUTTONUP. False (nothing sent) for a
// window that is not an enabled spinner.
bool Spin(HWND spinner, int clicks);

}  // namespace HostApp
