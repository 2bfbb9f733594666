// Conversions between wide text and UTF-8 for the stand-in's own use (file
// names handed to the operating system).
#pragma once

#include <string>

namespace WinStandIn {

std::string WideToUtf8Path(const std::wstring& text);
std::wstring Utf8ToWidePath(const std::string& text);

}  // namespace WinStandIn
