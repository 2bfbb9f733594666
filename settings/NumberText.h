// Numbers in user files, read and written the same way under every process
// locale (the host may switch to one with a decimal comma).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace Cobblane {

using ScanTarget = std::variant<int32_t*, float*, double*>;

// Reads text the way the C library's sscanf reads it with format, in the C
// locale: "%d" reads an int32, "%f" a float, "%lf" a double (each after any
// blanks), a blank matches any run of blanks (also none), any other character
// must match itself. targets receive the conversions in order; their kinds must
// match the format. A number that is not finite, does not fit its target or is
// written in hex ("0x10") ends the scan as a non-number would. Returns the
// number of targets stored.
int ScanText(const std::string& text, const char* format,
             std::initializer_list<ScanTarget> targets);

// printf's "%.8g" of value.
std::string FormatSignificant8(double value);
// printf's "%.2f" of value.
std::string FormatFixed2(double value);
// printf's "%d" of value.
std::string FormatInt(int32_t value);

}  // namespace Cobblane
