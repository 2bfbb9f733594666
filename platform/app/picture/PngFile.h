// Pictures as PNG files (8-bit RGB, no interlace), through libpng.
#pragma once

#include <string>

#include "Image.h"

namespace Picture {

// Writes image to path (UTF-8), replacing the file. False with the reason in
// error when the file cannot be written; a half-written file is removed.
bool WritePng(const std::string& path, const Image& image, std::string& error);

// Reads a PNG file of any colour type and depth into 8-bit RGB (alpha is
// dropped, grey spread over the three channels). False with the reason in
// error for a missing, unreadable or damaged file; image is left untouched.
bool ReadPng(const std::string& path, Image& image, std::string& error);

}  // namespace Picture
