// Decoding cursor files (.cur): a directory of images, each with its hot
// spot, the image a device-independent bitmap of 32-bit colour followed by
// its transparency mask.
#pragma once

#include <cstdint>
#include <vector>

#include "win/win_system.h"

// Decodes the file's 32x32 image (or its first image when it has none of
// that size). False for anything else than a well-formed cursor of 32-bit
// uncompressed colour: a truncated file, an icon or other file type, an
// empty directory or image, an image placed outside the file, or a size
// outside 1..256. The image is left alone on failure.
bool DecodeCursorFile(const std::vector<uint8_t>& bytes, WinStandIn::CursorImage& image);
