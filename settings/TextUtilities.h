// Conversions between the wide text kept in memory and the UTF-8 of files and
// paths, and the comparisons used on configuration names and library paths.
#pragma once

#include <string>

namespace Cobblane {

// Decodes all of s (NUL bytes included). Bytes that are not valid UTF-8
// become U+FFFD, one per maximal invalid subsequence.
std::wstring Utf8ToWide(const std::string& s);

// Encodes w; a wide character that is no Unicode scalar value (an unpaired
// surrogate, a value beyond U+10FFFF) becomes U+FFFD. A high surrogate
// followed by a low one is taken as the pair it encodes.
std::string WideToUtf8(const std::wstring& w);

// Decodes count UTF-16 code units; unpaired surrogates become U+FFFD.
std::wstring Utf16ToWide(const char16_t* units, size_t count);

// True when a and b have the same length and equal units after folding the
// ASCII letters a-z to A-Z; every other unit is compared as it is.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

// Replaces the first occurrence of find in s by with. Returns whether a
// replacement was made; an empty find occurs at the start of s.
bool ReplaceFirst(std::wstring& s, const std::wstring& find, const std::wstring& with);

}  // namespace Cobblane
