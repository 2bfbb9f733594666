/*
 * Decodes a cursor file's bytes into a CursorImage: straight-alpha pixels with the top row first,
 * plus the hot spot. It reads the directory, takes the 32 by 32 entry or else the first, checks
 * that the entry's bitmap lies inside the file, and accepts only uncompressed 32-bit images. Alpha
 * comes from the pixels' own alpha bytes or, when all are zero, from the AND mask. On any failure
 * it returns false and image is not changed.
 */
#include "cursor_file.h"

#include <algorithm>

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kBitmapHeaderSize = 40;
constexpr uint16_t kCursorType = 2;
constexpr int kSystemCursorSize = 32;
constexpr int kLargestSide = 256;

// Both readers are little-endian.
uint16_t Read16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// An entry's side of 0 stands for 256.
int EntrySide(uint8_t stored) { return stored == 0 ? kLargestSide : stored; }

}  // namespace

bool DecodeCursorFile(const std::vector<uint8_t>& bytes, WinStandIn::CursorImage& image) {
    if (bytes.size() < kDirectorySize) return false;
    // A cursor directory starts with a reserved 0 and type 2.
    if (Read16(bytes, 0) != 0 || Read16(bytes, 2) != kCursorType) return false;
    const size_t count = Read16(bytes, 4);
    if (count == 0 || bytes.size() < kDirectorySize + count * kEntrySize) return false;

    // The first entry is used when none is 32 by 32.
    size_t entry = kDirectorySize;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kDirectorySize + i * kEntrySize;
        if (EntrySide(bytes[at]) == kSystemCursorSize &&
            EntrySide(bytes[at + 1]) == kSystemCursorSize) {
            entry = at;
            break;
        }
    }
    // In a cursor entry the fields at 4 and 6 hold the hot spot.
    const int hotX = Read16(bytes, entry + 4);
    const int hotY = Read16(bytes, entry + 6);
    // Held in 64 bits so offset + size below cannot wrap.
    const uint64_t size = Read32(bytes, entry + 8);
    const uint64_t offset = Read32(bytes, entry + 12);
    // The image lies after the directory and inside the file.
    if (size == 0 || offset < kDirectorySize + count * kEntrySize || offset + size > bytes.size())
        return false;
    if (size < kBitmapHeaderSize) return false;

    const uint32_t headerSize = Read32(bytes, offset);
    const int32_t width = static_cast<int32_t>(Read32(bytes, offset + 4));
    // The bitmap's height counts the colour rows and the mask rows.
    const int32_t doubleHeight = static_cast<int32_t>(Read32(bytes, offset + 8));
    const uint16_t bitCount = Read16(bytes, offset + 14);
    const uint32_t compression = Read32(bytes, offset + 16);
    if (headerSize < kBitmapHeaderSize || headerSize > size) return false;
    // The stored height is doubled and must be even: a 32 by 32 cursor stores 64.
    if (width < 1 || width > kLargestSide || doubleHeight < 2 ||
        doubleHeight > 2 * kLargestSide || doubleHeight % 2 != 0)
        return false;
    if (bitCount != 32 || compression != 0) return false;
    const int height = doubleHeight / 2;
    const uint64_t colourBytes = uint64_t(width) * height * 4;
    const uint64_t maskStride = (uint64_t(width) + 31) / 32 * 4;
    // For width 32: colour 32*32*4 = 4096 bytes, mask stride 4, mask 128 bytes, so the entry must
    // hold headerSize + 4224.
    if (headerSize + colourBytes + maskStride * height > size) return false;

    // Rows are stored from the bottom. Colour is blue, green, red, alpha.
    const size_t colour = offset + headerSize;
    const size_t mask = colour + colourBytes;
    std::vector<uint32_t> pixels(size_t(width) * height);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are read from the bottom, so y = 0 takes the last stored row.
        const size_t row = colour + size_t(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &bytes[row + size_t(x) * 4];
            // Blue, green, red, alpha bytes become one alpha-red-green-blue value.
            pixels[size_t(y) * width + x] =
                uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            anyAlpha = anyAlpha || p[3] != 0;
        }
    }
    // A 32-bit image whose alpha is zero throughout is an older drawing that
    // keeps its transparency in the mask alone (a set bit is transparent).
    if (!anyAlpha) {
        for (int y = 0; y < height; ++y) {
            const size_t row = mask + size_t(height - 1 - y) * maskStride;
            for (int x = 0; x < width; ++x) {
                // A set mask bit clears the whole pixel to zero; others are made opaque.
                const bool clear = bytes[row + x / 8] & (0x80 >> (x % 8));
                uint32_t& p = pixels[size_t(y) * width + x];
                p = clear ? 0 : (p | 0xFF000000u);
            }
        }
    }
    image.width = width;
    image.height = height;
    image.hotX = hotX;
    image.hotY = hotY;
    image.pixels = std::move(pixels);
    return true;
}
