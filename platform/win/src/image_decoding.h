// Decoding image files (PNG with libpng, JPEG with libjpeg), told apart by
// their first bytes, not their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    // 0xAARRGGBB, straight (not premultiplied) alpha, rows from the top.
    std::vector<uint32_t> pixels;
};

enum class DecodeResult { Ok, FileNotFound, UnknownFormat, Damaged };

// On anything but Ok the image is left empty.
DecodeResult DecodeImageFile(const std::string& nativePath, DecodedImage& image);

// Decodes PNG bytes held in memory (an icon may hold its images as PNG).
// Damaged for anything libpng refuses and for a side beyond 16384 pixels; on
// anything but Ok the image is left alone.
DecodeResult DecodePngBytes(const uint8_t* data, size_t size, DecodedImage& image);
