/*
 * Reads the model-library XML files of a folder into the shared configuration. ScanModelLibrary
 * lists the folder's "*.xml" files and passes each to ReadLibraryFile. ReadLibraryFile walks the
 * top-level elements, sending "icons" to ReadSourceImages and "models" to ReadLibrarySets. Each
 * path found in a file is prefixed with the folder of that file. A file that fails stops partway,
 * and what it already stored in PluginConfig stays there.
 */
#include "settings/ModelLibrary.h"

#include "settings/FileAccess.h"
#include "settings/TextUtilities.h"
#include "win_api.h"

namespace Cobblane {

namespace {

// Element names in SourceImage order, so the index ReadSourceImages finds is also the sourceImages
// slot it fills.
constexpr ConfigText kImageTexts[kSourceImageCount] = {
    ConfigText::ContainerThumb,  ConfigText::ContainerIcon,       ConfigText::LayerThumb,
    ConfigText::LayerIcon,       ConfigText::NamedSelectionThumb, ConfigText::NamedSelectionIcon,
    ConfigText::GenericSetThumb, ConfigText::GenericSetIcon,
};

// Drive and folder of path, as the C library's path split gives them: the
// text up to and including the last separator. Fails when the drive is longer
// than 31 or the folder longer than 255 characters (the split's buffers).
bool LibraryFolderOf(const std::wstring& path, std::wstring& folder) {
    size_t driveLength = 0;
    if (path.size() >= 2 && path[1] == L':') driveLength = 2;
    // Both slash kinds count, so "C:\lib/trees.xml" gives "C:\lib/".
    const size_t lastSeparator = path.find_last_of(L"\\/");
    // With no separator the folder is only the drive: "C:trees.xml" gives "C:", and "trees.xml"
    // gives an empty folder. For "C:\lib\trees.xml", lastSeparator is 6, folderEnd is 7 and the
    // result is "C:\lib\".
    const size_t folderEnd = (lastSeparator == std::wstring::npos || lastSeparator < driveLength)
                                 ? driveLength
                                 : lastSeparator + 1;
    // The folder length counts the trailing separator.
    if (driveLength > 31 || folderEnd - driveLength > 255) return false;
    folder = path.substr(0, folderEnd);
    return true;
}

bool IsElementNamed(const tinyxml2::XMLNode* node, ConfigText text) {
    // A null node and a non-element node both answer false, so callers can pass sibling links
    // without checking them first.
    const tinyxml2::XMLElement* element = node ? node->ToElement() : nullptr;
    return element && EqualsNoCase(ElementName(*element), Text(text));
}

}  // namespace

bool ScanModelLibrary(PluginConfig& config, const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    // The pattern is appended directly, so the folder must already end in a separator.
    HANDLE search = FindFirstFileW((folder + L"*.xml").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        // The file's result is ignored, so one broken library file does not stop the scan.
        ReadLibraryFile(config, folder + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool ReadLibraryFile(PluginConfig& config, const std::wstring& path) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The load's result is not checked. An empty document ends at the null check below.
    LoadXmlDocument(doc, path);
    const tinyxml2::XMLNode* node = doc.FirstChild();
    if (node == nullptr) return false;
    std::wstring folder;
    // The folder is worked out before the walk because every path in the file is made relative to
    // it.
    if (!LibraryFolderOf(path, folder)) return false;

    // A declaration or comment may come first.
    if (!IsElementNamed(node, ConfigText::Icons) && !IsElementNamed(node, ConfigText::Models)) {
        // Only one leading node is passed over. The walk below then needs elements only.
        node = node->NextSibling();
        if (node == nullptr) return false;
    }
    for (; node != nullptr; node = node->NextSibling()) {
        const tinyxml2::XMLElement* element = node->ToElement();
        // Any non-element node between entries, such as a comment, ends the read with false.
        if (element == nullptr) return false;
        if (IsElementNamed(element, ConfigText::Icons)) {
            if (!ReadSourceImages(config, folder, *element)) return false;
        } else if (IsElementNamed(element, ConfigText::Models)) {
            if (!ReadLibrarySets(config, folder, *element)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReadSourceImages(PluginConfig& config, const std::wstring& folder,
                      const tinyxml2::XMLElement& icons) {
    for (const tinyxml2::XMLElement* child = icons.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::wstring name = ElementName(*child);
        int match = -1;
        // The first image name that matches case-insensitively wins.
        for (int i = 0; i < kSourceImageCount && match < 0; ++i) {
            if (EqualsNoCase(name, Text(kImageTexts[i]))) match = i;
        }
        if (match < 0) return false;
        // This overwrites the slot, so a repeated element or a later library file replaces the
        // earlier path. For example, folder "C:\lib\" and text "img\c.png" give
        // "C:\lib\img\c.png".
        config.sourceImages[static_cast<size_t>(match)] = folder + ElementText(*child);
    }
    return true;
}

bool ReadLibrarySets(PluginConfig& config, const std::wstring& folder,
                     const tinyxml2::XMLElement& models) {
    for (const tinyxml2::XMLElement* setElement = models.FirstChildElement(); setElement;
         setElement = setElement->NextSiblingElement()) {
        // Sets appended before a child that is not "set" remain in the configuration.
        if (!IsElementNamed(setElement, ConfigText::Set)) return false;
        const std::wstring name = AttributeText(*setElement, "name");
        std::wstring filePath = AttributeText(*setElement, "filePath");
        std::wstring iconPath = AttributeText(*setElement, "iconPath");
        const std::wstring thumbnailPath = AttributeText(*setElement, "thumbnailPath");
        // Library files are written for exactly this: the first slash of the
        // scene and icon paths turns, later ones and the thumbnail's stay.
        ReplaceFirst(filePath, L"/", L"\\");
        // For example, "sets/trees/a.max" becomes "sets\trees/a.max".
        ReplaceFirst(iconPath, L"/", L"\\");
        LibrarySet set(name, folder + filePath, folder + thumbnailPath, folder + iconPath);
        for (const tinyxml2::XMLElement* model = setElement->FirstChildElement(); model;
             model = model->NextSiblingElement()) {
            // Returning here skips the push below, so this set is lost while earlier sets are
            // kept.
            if (!IsElementNamed(model, ConfigText::Model)) return false;
            set.AddModel(AttributeText(*model, "name"));
        }
        // The set is stored only after all of its models have been read.
        config.librarySets.push_back(std::move(set));
    }
    return true;
}

}  // namespace Cobblane
