// A window tree as stable text, for tests that compare what a user would see.
#pragma once

#include <string>

#include "win/types.h"

namespace Driver {

// One line per window, children indented by two spaces in z order, topmost
// first (a new child goes to the bottom, so this is creation order until a
// window is moved with SetWindowPos):
//   class [id N] "text" at x,y size WxH enabled|disabled visible|hidden
// then, where they apply, "checked"/"unchecked" for check and radio buttons,
// "default" for a default push button, "image \"file\"" for a button's or
// static's image (with "WxH" when the bitmap has pixels), "bold" for a window
// whose font is bold, "items (\"a\" \"b\") sel i|none" for a combo box,
// "text-bg #rrggbb brush #rrggbb" for a static whose parent answers
// WM_CTLCOLORSTATIC with a brush, "focused", "scroll a..b page p pos q"
// for a vertical scroll bar, "tip \"text\"" per tool of a tooltip window,
// "item \"text\"" per line of a list box,
// "range a..b pos p step s" for progress bars, and what a host custom control
// shows beyond its text ("bold", a spinner's or slider's "value v", its "tip"). Positions are relative to root's top-left
// corner, so the dump does not depend on where the tree sits on screen. Empty for an invalid
// handle.
std::string DumpWindowTree(HWND root);

}  // namespace Driver
