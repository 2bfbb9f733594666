/*
 * Converts between UTF-8 and wide text, and provides MultiByteToWideChar and WideCharToMultiByte
 * for the UTF-8 code page only. Decoding replaces each malformed subsequence with U+FFFD and
 * stores each decoded code point as one wchar_t. Encoding joins surrogate pairs and replaces lone
 * surrogates. The two entry points check their arguments, convert the whole input into a string,
 * and then CopyOut applies the size-query and buffer rules.
 */
#include "win/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "win/string_conversion.h"

namespace WinStandIn {

namespace {

constexpr wchar_t kReplacement = L'\uFFFD';

// Encodes c as one to four bytes chosen by range; U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The result of a conversion copied out as the Windows functions do.
template <class Char>
int CopyOut(const std::basic_string<Char>& result, Char* out, int capacity) {
    // A length that an int cannot report fails with 0.
    if (result.size() > static_cast<size_t>(INT32_MAX)) return 0;
    const int length = static_cast<int>(result.size());
    // A capacity of 0 is a size query: it returns the needed length and writes nothing.
    if (capacity == 0) return length;
    // A buffer that is too small gets nothing and the call returns 0.
    if (capacity < length) return 0;
    std::copy(result.begin(), result.end(), out);
    return length;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        // Lead byte: number of continuation bytes and the allowed range of the
        // first one (this excludes overlong forms, surrogates and values past
        // U+10FFFF).
        size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF;
        uint32_t c = 0;
        // C0 and C1 would start overlong two-byte forms, so they fall to the replacement branch,
        // together with stray continuation bytes 80..BF and bytes F5..FF.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
            // After E0 the second byte must be at least A0, which rules out overlong forms; after
            // ED it is capped at 9F, which rules out surrogates D800..DFFF.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
            // After F0 the second byte must be at least 90 (no overlong forms); after F4 it is
            // capped at 8F, which keeps values at or below U+10FFFF.
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t k = 1;
        // Stops at the first byte out of range or at the end of the input.
        for (; k <= extra && i + k < n; ++k) {
            const unsigned char t = byte(i + k);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (t < lo || t > hi) break;
            c = (c << 6) | (t & 0x3F);
        }
        // For E2 82 followed by 'A', k stops at 2, so one U+FFFD replaces the two bytes and 'A' is
        // decoded next. A sequence cut off by the end of the input is handled the same way.
        if (k <= extra) {
            // The lead byte and the continuation bytes that fitted form one
            // invalid subsequence.
            out += kReplacement;
            i += k;
            continue;
        }
        // E2 82 AC builds c as 0x2, then 0x82, then 0x20AC.
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (IsHighSurrogate(c) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<uint32_t>(text[i + 1]))) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace WinStandIn

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, LPWSTR wide,
                        int capacity) {
    // Only CP_UTF8 with no flags is accepted. A count of 0 or below -1, a negative capacity, or a
    // missing buffer when capacity is positive all return 0.
    if (codePage != CP_UTF8 || flags != 0 || !text || count == 0 || count < -1 || capacity < 0 ||
        (capacity > 0 && !wide))
        return 0;
    // A count of -1 includes the terminating NUL, so the result counts and copies it as well.
    const size_t length = count == -1 ? std::strlen(text) + 1 : static_cast<size_t>(count);
    return WinStandIn::CopyOut(WinStandIn::Utf8ToWide(std::string(text, length)), wide, capacity);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int count, char* text,
                        int capacity, const char* defaultChar, BOOL* usedDefault) {
    // defaultChar and usedDefault must be null, because UTF-8 never needs a default character.
    if (codePage != CP_UTF8 || flags != 0 || defaultChar || usedDefault || !wide || count == 0 ||
        count < -1 || capacity < 0 || (capacity > 0 && !text))
        return 0;
    const size_t length = count == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(count);
    return WinStandIn::CopyOut(WinStandIn::WideToUtf8(std::wstring(wide, length)), text, capacity);
}
