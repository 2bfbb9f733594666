// The command panel as a picture, drawn from the window table: every visible
// window at its rect, in the look of its class (push, check and radio buttons
// with their state, group boxes, statics, edit fields, combo and list boxes,
// progress bars, the host's spinners, sliders and status cells, vertical
// scroll bars; dialogs and windows of other classes as the panel's face with
// their text), its text in the built-in font (greyed when disabled), and the
// image a button or static shows, from its pixels (a framed tile with the
// file's name where they cannot be read).
#pragma once

#include "Image.h"
#include "win_api.h"

namespace Picture {

// The colours the panel is drawn in; tests look for them.
constexpr Rgb kPanelFace{212, 208, 200};
constexpr Rgb kPanelText{0, 0, 0};
constexpr Rgb kDisabledText{150, 148, 144};
constexpr Rgb kFieldBack{255, 255, 255};
constexpr Rgb kLightEdge{255, 255, 255};
constexpr Rgb kShadowEdge{128, 128, 128};
constexpr Rgb kDarkEdge{64, 64, 64};
constexpr Rgb kFill{51, 110, 200};
constexpr Rgb kTitleBar{170, 166, 158};
constexpr Rgb kMissingImage{236, 232, 214};

// A rollup page's title bar height in the panel picture.
constexpr int kTitleBarHeight = 16;
// A list box's row height in the panel picture; the rows start 3 pixels
// below the box's top and list the items from the first.
constexpr int kListRowHeight = 10;

// Draws root and its visible children with root's top-left corner at (x, y).
// A hidden window hides its children. Nothing for an invalid handle.
void DrawWindowTree(Image& image, HWND root, int x, int y);

// The host's command panel: each rollup page, top to bottom, as a title bar
// ("+ title" closed, "- title" open) followed, when open, by its dialog. An
// empty picture while the panel has no page.
Image DrawCommandPanel();

}  // namespace Picture
