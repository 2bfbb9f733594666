// Writes the image decoders' seed corpus into the folder given: every image
// of the sample install folder as it stands (BMP icons, PNG thumbnails, JPEG
// previews), each of its PNG thumbnails and BMP icons wrapped as an icon
// file, and a picture written by the demo's PNG writer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../tests/platform/WindowsImageFiles.h"
#include "PngFile.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An icon holding a BMP file's bitmap: its header with the height doubled
// for the mask, its rows, and an all-opaque mask.
std::string IconOfBmp(const std::string& bmp) {
    const uint32_t offset = static_cast<uint8_t>(bmp[10]) | static_cast<uint8_t>(bmp[11]) << 8;
    std::string header = bmp.substr(14, 40);
    const int32_t width = static_cast<uint8_t>(header[4]) | static_cast<uint8_t>(header[5]) << 8;
    const int32_t height = static_cast<uint8_t>(header[8]) | static_cast<uint8_t>(header[9]) << 8;
    const int bits = static_cast<uint8_t>(header[14]);
    header[8] = static_cast<char>((2 * height) & 0xFF);
    header[9] = static_cast<char>((2 * height) >> 8);
    const std::string table = bmp.substr(54, offset - 54);
    const std::string mask(static_cast<size_t>((width + 31) / 32 * 4 * height), '\0');
    return TestImages::IcoFile({{width, height, bits, header + table + bmp.substr(offset) + mask}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    const std::filesystem::path install = COBBLANE_SOURCE_DIR "/install";
    int written = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(install)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        const std::string name = entry.path().filename().string();
        if (extension == ".png" || extension == ".jpg" || extension == ".bmp") {
            std::filesystem::copy_file(entry.path(), corpus / name,
                                       std::filesystem::copy_options::overwrite_existing);
            ++written;
        }
        const std::string bytes = Read(entry.path());
        std::string icon;
        if (extension == ".png") icon = TestImages::IcoFile({{0, 0, 32, bytes}});
        if (extension == ".bmp" && bytes.size() >= 54) icon = IconOfBmp(bytes);
        if (!icon.empty()) {
            TestImages::WriteFile((corpus / (name + ".ico")).string(), icon);
            ++written;
        }
    }
    Picture::Image picture(24, 16, Picture::Rgb{40, 90, 160});
    picture.FillRect(4, 4, 20, 12, Picture::Rgb{230, 200, 30});
    std::string error;
    if (!Picture::WritePng((corpus / "picture.png").string(), picture, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d image seeds written\n", written + 1);
    return 0;
}
