// Windows-form paths (backslash separators) in memory become native paths
// only here, at the moment a file is opened.
#pragma once

#include <string>

// windowsPath and the result are UTF-8. Every backslash becomes a slash.
std::string NativePath(const std::string& windowsPath);
