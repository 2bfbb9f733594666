// A small built-in 5 x 7 pixel font for the pictures' text: printable ASCII,
// every other character drawn as '?'. Each character takes a cell of
// kGlyphAdvance x kGlyphHeight pixels, the glyph in its top-left corner.
#pragma once

#include <string>

#include "Image.h"

namespace Picture {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Whether the glyph of c has its pixel (column x, row y) set; false outside
// the glyph.
bool GlyphPixel(wchar_t c, int x, int y);

// Width in pixels of text on one line.
int TextWidth(const std::wstring& text);

// Draws text with its first cell's top-left corner at (x, y), clipped to the
// picture and to x < clipRight (no character is drawn in part).
void DrawText(Image& image, int x, int y, const std::wstring& text, Rgb colour,
              int clipRight = 1 << 30);

}  // namespace Picture
