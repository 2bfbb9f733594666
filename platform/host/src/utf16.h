// UTF-16LE bytes of wide text and back, for the scene file's strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HostText {

// Characters above U+FFFF become surrogate pairs; values that are no
// character (above U+10FFFF, or a lone surrogate) become U+FFFD.
std::vector<uint8_t> ToUtf16Le(const std::wstring& text);
// size must be even. Unpaired surrogates become U+FFFD.
std::wstring FromUtf16Le(const uint8_t* data, size_t size);

}  // namespace HostText
