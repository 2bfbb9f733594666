// Windows-form paths (backslash separators) in memory become native paths
// only here, at the moment a file is opened.
#pragma once

#include <string>

// windowsPath and the result are UTF-8. Every backslash becomes a slash. A
// file or folder whose native name is not UTF-8 is listed under its strictly
// decoded name (U+FFFD for each ill-formed sequence), so a part of the path
// that holds U+FFFD and names nothing as it stands is matched against the
// folder's entries by their decoded names: the one entry that matches is
// used; none or several leave the part as it is.
std::string NativePath(const std::string& windowsPath);
