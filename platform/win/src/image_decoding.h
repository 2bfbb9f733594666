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

// Sides beyond this are taken as a damaged header rather than allocated, in
// every format.
constexpr int kLargestImageSide = 16384;

// On anything but Ok the image is left empty. A file that cannot be read (a
// folder, say) counts as not found.
DecodeResult DecodeImageFile(const std::string& nativePath, DecodedImage& image);

// The same over bytes in memory. largestSide is the side rule; a caller that
// must stay small (a fuzz target) may pass less than the default.
DecodeResult DecodeImageBytes(const uint8_t* data, size_t size, DecodedImage& image,
                              int largestSide = kLargestImageSide);

// Decodes PNG bytes held in memory (an icon may hold its images as PNG).
// Damaged for anything libpng refuses, for a side beyond largestSide and
// for a chunk longer than libpng's allocation limit; on anything but Ok the
// image is left alone.
DecodeResult DecodePngBytes(const uint8_t* data, size_t size, DecodedImage& image,
                            int largestSide = kLargestImageSide);
