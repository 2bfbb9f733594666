/*
 * Keeps a bitmap's pixels row by row in one buffer, made only on request; a read or write of a run
 * is all or nothing and returns 1 or 0.
 */
#include "host/bitmap.h"

#include <algorithm>

Bitmap::Bitmap(int width, int height, bool withStorage)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), hasStorage_(withStorage) {
    if (hasStorage_) pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

// A run of n pixels from (x, y) must lie within row y: width 4 allows n 3 from x 1 (1 <= 4 - 3)
// but not from x 2. Without storage every run is refused.
bool Bitmap::InRange(int x, int y, int n) const {
    return hasStorage_ && n >= 0 && x >= 0 && y >= 0 && y < height_ && x <= width_ - n;
}

int Bitmap::GetLinearPixels(int x, int y, int n, BMM_Color_fl* out) const {
    if (!InRange(x, y, n)) return 0;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(at), n, out);
    return 1;
}

int Bitmap::PutPixels(int x, int y, int n, const BMM_Color_fl* in) {
    if (!InRange(x, y, n)) return 0;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    std::copy_n(in, n, pixels_.begin() + static_cast<std::ptrdiff_t>(at));
    return 1;
}
