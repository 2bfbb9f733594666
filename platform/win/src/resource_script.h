// Reads the string tables of a resource script: blocks
//   STRINGTABLE
//   BEGIN
//       1 "text with ""quotes"" and \n escapes"
//   END
// Other statements and blocks are skipped. The file is UTF-8.
#pragma once

#include <map>
#include <string>

#include "win/types.h"

// False when the file cannot be read; entries that do not parse are skipped.
bool ReadStringTables(const std::string& path, std::map<UINT, std::wstring>& strings);
