/*
 * Converts wide strings to little-endian UTF-16 bytes and back, writing each code unit low byte
 * first. Characters above U+FFFF are written as, or read from, a high/low surrogate pair. Values
 * that cannot be encoded, and surrogates that are not part of a valid pair when decoding, become
 * U+FFFD.
 */
#include "utf16.h"

namespace HostText {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void PutUnit(std::vector<uint8_t>& out, uint32_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::vector<uint8_t> ToUtf16Le(const std::wstring& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2);
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
        if (c < 0x10000) {
            PutUnit(out, c);
        } else {
            // Example: U+1F600 minus 0x10000 is 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D
            // and the low unit is 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            PutUnit(out, 0xD800 + (c >> 10));
            PutUnit(out, 0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::wstring FromUtf16Le(const uint8_t* data, size_t size) {
    std::wstring text;
    // Only whole two-byte units are read, so an odd trailing byte is ignored.
    const size_t units = size / 2;
    text.reserve(units);
    auto unit = [data](size_t i) {
        return static_cast<uint32_t>(data[2 * i]) | (static_cast<uint32_t>(data[2 * i + 1]) << 8);
    };
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = unit(i);
        // A high surrogate combines only when another unit follows and that unit is a low
        // surrogate; otherwise it falls through and becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text.push_back(
                    static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }
        text.push_back(static_cast<wchar_t>(IsSurrogate(u) ? kReplacement : u));
    }
    return text;
}

}  // namespace HostText
