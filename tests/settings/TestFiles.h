// Temporary folders of fixture files for the reader tests, addressed in the
// Windows form the plug-in keeps paths in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/TextUtilities.h"

namespace Cobblane {

// The Windows form of a native path: separators become backslashes.
inline std::wstring WindowsForm(const std::string& nativePath) {
    std::wstring path = Utf8ToWide(nativePath);
    for (auto& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cobblane-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Native() const { return root_; }
    // The folder in Windows form, ending in a backslash.
    std::wstring Windows() const { return WindowsForm(root_) + L"\\"; }
    std::wstring Windows(const std::string& relative) const {
        return Windows() + WindowsForm(relative);
    }

    void Write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(std::filesystem::path(root_) / relative);
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(std::filesystem::path(root_) / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string root_;
};

}  // namespace Cobblane
