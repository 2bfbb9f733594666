// Opening the files of the install folder and of presets by their wide,
// Windows-form paths, and reading texts out of XML elements.
#pragma once

#include <tinyxml2.h>

#include <cstdio>
#include <string>

namespace Cobblane {

// Loads the file at path into doc (which should process entities and keep
// whitespace). A file that is missing or does not parse leaves doc without
// nodes; doc is cleared here too, so no tinyxml2 release can leave the nodes of
// a partial parse behind. Returns whether the file loaded.
bool LoadXmlDocument(tinyxml2::XMLDocument& doc, const std::wstring& path);

// Opens the file at path with the C library's mode; null when it cannot.
std::FILE* OpenFile(const std::wstring& path, const char* mode);

// The element's name, converted from UTF-8.
std::wstring ElementName(const tinyxml2::XMLElement& element);

// The element's text, converted from UTF-8; empty when it has none.
std::wstring ElementText(const tinyxml2::XMLElement& element);

// The attribute's value, converted from UTF-8; empty when it is absent.
std::wstring AttributeText(const tinyxml2::XMLElement& element, const char* name);

}  // namespace Cobblane
