// Conversions between wide text and UTF-8: file names handed to the
// operating system, resource scripts, and text the host application and the
// test driver print (not part of the Windows surface plug-in code sees).
#pragma once

#include <string>

namespace WinStandIn {

// A lone surrogate or a value past U+10FFFF becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);
// A byte that does not start a complete sequence becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);

}  // namespace WinStandIn
