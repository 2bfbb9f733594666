// Decoding the files LoadImageW opens: BMP bitmaps and ICO icons, told apart
// by their first bytes. Uncompressed 1, 4, 8, 24 and 32 bits per pixel (32
// also with colour masks); an icon's images may be such bitmaps with their
// transparency mask, or PNG.
#pragma once

#include <string>

#include "image_decoding.h"

// An icon file gives the image nearest the asked width (its largest for 0).
// Alpha is straight, 0 transparent: from a 32-bit image's alpha bytes when
// any is set, else from an icon's mask, else opaque. On anything but Ok the
// image is left empty.
DecodeResult DecodeBmpOrIcoFile(const std::string& nativePath, int askedWidth, DecodedImage& image);

// The same over bytes in memory, with the side rule as DecodeImageBytes takes it.
DecodeResult DecodeBmpOrIcoBytes(const uint8_t* data, size_t size, int askedWidth, DecodedImage& image,
                                 int largestSide = kLargestImageSide);

// The image scaled by nearest pixels to width x height (0 keeps that side);
// empty for an empty image or a side beyond kLargestImageSide.
DecodedImage ScaledImage(const DecodedImage& image, int width, int height);
