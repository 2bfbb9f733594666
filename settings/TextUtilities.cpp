/*
 * Converts text between UTF-8, UTF-16 code units and wide strings, and compares and edits names.
 * The two UTF-8 conversions call the system converter twice: first with no buffer to learn the
 * length, then into a string of exactly that size. The UTF-16 decoder and the comparison instead
 * walk the input one unit at a time with local helpers.
 */
#include "settings/TextUtilities.h"

#include <cstdint>

#include "win_api.h"

namespace Cobblane {

namespace {

constexpr wchar_t kReplacement = L'\uFFFD';

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

wchar_t FoldAscii(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

// Both directions go through the system's conversion, so that the plug-in
// and the platform read every name the same way: measure, then convert.
std::wstring Utf8ToWide(const std::string& s) {
    // Empty input, and input too long for the converter's int count, both yield an empty string,
    // as does a measured length of zero or less.
    if (s.empty() || s.size() > static_cast<size_t>(INT32_MAX)) return std::wstring();
    const int count = static_cast<int>(s.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, s.data(), count, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), count, out.data(), length);
    return out;
}

std::string WideToUtf8(const std::wstring& w) {
    if (w.empty() || w.size() > static_cast<size_t>(INT32_MAX)) return std::string();
    const int count = static_cast<int>(w.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, w.data(), count, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), count, out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring Utf16ToWide(const char16_t* units, size_t count) {
    std::wstring out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            // A surrogate without its partner, such as a high one at the end or a low one standing
            // first, becomes one U+FFFD for that single unit.
            out += kReplacement;
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only a-z fold, so other letters compare as they are: é and É differ.
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool ReplaceFirst(std::wstring& s, const std::wstring& find, const std::wstring& with) {
    const size_t at = s.find(find);
    if (at == std::wstring::npos) return false;
    s.replace(at, find.size(), with);
    return true;
}

}  // namespace Cobblane
