// Writes a fuzz target's seed corpus: each named seed one file in the folder
// that the seed program's only argument names.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

using Seeds = std::vector<std::pair<const char*, std::vector<uint8_t>>>;

// The seed program's exit code: 0 when every seed was written, 2 for a
// wrong command line, 1 when a file could not be written.
int WriteSeeds(int argc, char** argv, const Seeds& seeds);
