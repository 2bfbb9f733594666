// Reading a whole file from outside (a resource script, a cursor, an image)
// as bytes, with a reason when it cannot be read.
#pragma once

#include <string>

// Reads the regular file at nativePath whole into bytes. False, with the
// reason in error and bytes left alone, for a file that is missing, a
// folder or anything else that is not a regular file, or a read that fails.
bool ReadFileBytes(const std::string& nativePath, std::string& bytes, std::string& error);
