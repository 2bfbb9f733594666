/*
 * Implements the in-memory RGB picture as a width by height buffer of three bytes a pixel, rows
 * top to bottom. At and Set check bounds. FillRect, FrameRect and DrawLine write only through Set
 * after clamping or walking, which is how every operation clips.
 */
#include "Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Picture {

std::string ToString(const Rgb& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

Image::Image(int width, int height, Rgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    bytes_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    FillRect(0, 0, width_, height_, fill);
}

Rgb Image::At(int x, int y) const {
    if (!Contains(x, y)) return {};
    // The index is (y * width + x) * 3, computed in size_t so a large picture does not overflow
    // int. Pixel (2,1) of a 4-wide picture starts at byte 18.
    const uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 3];
    return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb colour) {
    if (!Contains(x, y)) return;
    uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void Image::FillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(x, y, colour);
}

void Image::FrameRect(int x0, int y0, int x1, int y1, Rgb colour) {
    // An empty or inverted rectangle draws nothing. A one-pixel-wide rectangle gets its single
    // column filled.
    if (x1 <= x0 || y1 <= y0) return;
    FillRect(x0, y0, x1, y0 + 1, colour);
    FillRect(x0, y1 - 1, x1, y1, colour);
    FillRect(x0, y0, x0 + 1, y1, colour);
    FillRect(x1 - 1, y0, x1, y1, colour);
}

void Image::DrawLine(int x0, int y0, int x1, int y1, Rgb colour) {
    // Lines far outside would take long to walk pixel by pixel.
    const long long limit = 1 << 20;
    if (std::llabs(static_cast<long long>(x1) - x0) > limit ||
        std::llabs(static_cast<long long>(y1) - y0) > limit)
        return;
    // Bresenham's all-octant form: error starts at dx + dy with dy negative, and each step moves
    // x, y or both toward the end point.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}  // namespace Picture
