// A double in the matrix export's text form: as a classic-locale stream writes
// it by default (printf "%g", 6 significant digits).
#pragma once

namespace Cobblane {

// Longest text WriteExportNumber writes ("-2.22507e-308" and the like).
constexpr int kExportNumberMaxChars = 16;

// Writes value's text at out (room for kExportNumberMaxChars bytes, no
// terminating zero) and returns the end of what it wrote.
char* WriteExportNumber(char* out, double value);

}  // namespace Cobblane
