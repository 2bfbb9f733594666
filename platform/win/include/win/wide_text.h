// Conversions between wide text and UTF-8 for the stand-in's own use: file
// names handed to the operating system, resource scripts, and text the host
// application and the test driver print (not part of the Windows surface
// plug-in code sees). MultiByteToWideChar and WideCharToMultiByte are the
// same conversions.
#pragma once

#include <string>

namespace WinStandIn {

// A surrogate pair is the character it encodes; any other surrogate and a
// value past U+10FFFF become U+FFFD.
std::string WideToUtf8(const std::wstring& text);
// Decodes all of text (NUL bytes included) strictly: each ill-formed
// sequence becomes U+FFFD, one per maximal invalid subsequence, so no byte
// of a broken sequence ever decodes to a separator or a surrogate.
std::wstring Utf8ToWide(const std::string& text);

}  // namespace WinStandIn
