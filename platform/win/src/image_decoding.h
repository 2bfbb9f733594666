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
