// Colours and bitmaps with float RGBA pixels.
#pragma once

#include <vector>

#include "host/types.h"

class Color {
public:
    Color() = default;
    Color(float red, float green, float blue) : r(red), g(green), b(blue) {}
    // From a packed 0x00BBGGRR colour, such as a node's wire colour.
    explicit Color(DWORD rgb)
        : r(static_cast<float>(rgb & 0xFF) / 255.0f),
          g(static_cast<float>((rgb >> 8) & 0xFF) / 255.0f),
          b(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f) {}
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

struct BMM_Color_fl {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// Pixels in rows from the top, each a float RGBA colour. A bitmap without
// storage has its size but no pixels.
class Bitmap {
public:
    Bitmap(int width, int height, bool withStorage = true);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasStorage() const { return hasStorage_; }
    // Copies n pixels of row y, from column x on, into out. Returns 0, copying
    // nothing, when any of them lies outside the bitmap or there is no storage.
    int GetLinearPixels(int x, int y, int n, BMM_Color_fl* out) const;
    // The same rule, the other way.
    int PutPixels(int x, int y, int n, const BMM_Color_fl* in);

private:
    bool InRange(int x, int y, int n) const;
    int width_;
    int height_;
    bool hasStorage_;
    std::vector<BMM_Color_fl> pixels_;
};
