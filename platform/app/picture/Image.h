// An RGB picture in memory with the few drawing operations the pictures need.
// Pixels count from the top left; every operation clips to the picture, so a
// caller may draw partly or wholly outside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Picture {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// "#rrggbb", for test messages.
std::string ToString(const Rgb& colour);

class Image {
public:
    Image() = default;
    // Negative sizes give an empty picture.
    Image(int width, int height, Rgb fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Black outside the picture.
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb colour);
    // Rows top to bottom, three bytes a pixel.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }

    // The pixels x0 <= x < x1, y0 <= y < y1.
    void FillRect(int x0, int y0, int x1, int y1, Rgb colour);
    // The one-pixel border of the same rectangle.
    void FrameRect(int x0, int y0, int x1, int y1, Rgb colour);
    // Both end points included.
    void DrawLine(int x0, int y0, int x1, int y1, Rgb colour);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace Picture
