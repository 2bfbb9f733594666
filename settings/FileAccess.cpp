/*
 * Bridges wide Windows paths and the UTF-8 world of tinyxml2 and the C library. Paths are
 * converted to UTF-8 and then to native form before opening, and XML names, texts and attribute
 * values come back as wide strings, empty when absent.
 */
#include "settings/FileAccess.h"

#include "settings/TextUtilities.h"
#include "win_api.h"

namespace Cobblane {

bool LoadXmlDocument(tinyxml2::XMLDocument& doc, const std::wstring& path) {
    const std::string native = NativePath(WideToUtf8(path));
    if (doc.LoadFile(native.c_str()) == tinyxml2::XML_SUCCESS) return true;
    // Clearing here lets callers detect a failed load from FirstChild alone.
    doc.Clear();
    return false;
}

std::FILE* OpenFile(const std::wstring& path, const char* mode) {
    // The caller owns the returned FILE and must close it with fclose.
    return std::fopen(NativePath(WideToUtf8(path)).c_str(), mode);
}

std::wstring ElementName(const tinyxml2::XMLElement& element) {
    const char* name = element.Name();
    return name ? Utf8ToWide(name) : std::wstring();
}

std::wstring ElementText(const tinyxml2::XMLElement& element) {
    const char* text = element.GetText();
    return text ? Utf8ToWide(text) : std::wstring();
}

std::wstring AttributeText(const tinyxml2::XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? Utf8ToWide(value) : std::wstring();
}

}  // namespace Cobblane
