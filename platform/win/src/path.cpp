#include "win/path.h"

std::string NativePath(const std::string& windowsPath) {
    std::string native = windowsPath;
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}
