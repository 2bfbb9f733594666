// The bytes of small BMP and ICO files, built in code so that a test shows
// every pixel it reads back.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace TestImages {

inline void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 40-byte bitmap header. An icon's image counts its mask in the height.
inline std::string DibHeader(int32_t width, int32_t height, uint32_t bits, uint32_t compression = 0,
                             uint32_t colours = 0) {
    std::string h;
    Put32(h, 40);
    Put32(h, static_cast<uint32_t>(width));
    Put32(h, static_cast<uint32_t>(height));
    Put16(h, 1);
    Put16(h, bits);
    Put32(h, compression);
    for (int i = 0; i < 3; ++i) Put32(h, 0);  // image size, resolution
    Put32(h, colours);
    Put32(h, 0);
    return h;
}

// Rows of 0xAARRGGBB pixels in the stored order, as 24 bits (alpha left out)
// or 32, each row padded to four bytes.
inline std::string Rows(const std::vector<std::vector<uint32_t>>& rows, int bits) {
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (uint32_t p : row) {
            line += static_cast<char>(p & 0xFF);
            line += static_cast<char>((p >> 8) & 0xFF);
            line += static_cast<char>((p >> 16) & 0xFF);
            if (bits == 32) line += static_cast<char>(p >> 24);
        }
        while (line.size() % 4) line += '\0';
        out += line;
    }
    return out;
}

// A BMP file: header, then whatever follows it (masks, palette), then the rows.
inline std::string BmpFile(const std::string& header, const std::string& table, const std::string& rows) {
    std::string f = "BM";
    const uint32_t offset = static_cast<uint32_t>(14 + header.size() + table.size());
    Put32(f, offset + static_cast<uint32_t>(rows.size()));
    Put32(f, 0);
    Put32(f, offset);
    return f + header + table + rows;
}

struct IconEntry {
    int width, height, bits;
    std::string image;  // a header, rows and mask, or a PNG file's bytes
};

inline std::string IcoFile(const std::vector<IconEntry>& entries) {
    std::string f;
    Put16(f, 0);
    Put16(f, 1);
    Put16(f, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        f += static_cast<char>(e.width & 0xFF);
        f += static_cast<char>(e.height & 0xFF);
        f += '\0';
        f += '\0';
        Put16(f, 1);
        Put16(f, static_cast<uint32_t>(e.bits));
        Put32(f, static_cast<uint32_t>(e.image.size()));
        Put32(f, offset);
        offset += static_cast<uint32_t>(e.image.size());
    }
    for (const IconEntry& e : entries) f += e.image;
    return f;
}

inline std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

}  // namespace TestImages
