/*
 * Builds cursor files byte by byte, registers each as cursor 112 of a throwaway module, and checks
 * what UI::MouseCursors::LoadMouseCursor makes of them through HostApp's inspection calls.
 * CursorFile lays out the directory and calls CursorImageBytes for each picture. The fixture
 * writes each file beside a one-line resource script, registers that script as a module, and in
 * TearDown unregisters the modules and removes the files. The tests cover a shipped cursor, which
 * image of several is chosen, and how mask and alpha give transparency. They also run a list of
 * damaged files, each of which must give no cursor and leave the live cursor count unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/viewports.h"
#include "host_sdk.h"
#include "win/win_system.h"

namespace {

// The top byte is alpha, as the colour-without-alpha case shows when it comes back with that byte
// set to FF; kClear is what a masked pixel reads back as.
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFD02020;

// Offsets into a cursor file of one image, as CursorFile writes it.
constexpr size_t kType = 2, kCount = 4, kImageSize = 14, kImageOffset = 18;
// kImage is 22, the 6-byte directory header plus one 16-byte entry, so these offsets hold only for
// a file of one picture; the bitmap fields are counted from there in the 40-byte header's layout.
constexpr size_t kImage = 22;
constexpr size_t kBitmapWidth = kImage + 4, kBitmapHeight = kImage + 8;
constexpr size_t kBitCount = kImage + 14, kCompression = kImage + 16;

// Little-endian writes into bytes that must already exist; Put32 writes the low half first, so
// 0x11223344 lands as 44 33 22 11.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
// Grows the buffer by four bytes first, because Put32 only overwrites.
void Append32(std::vector<uint8_t>& b, uint32_t v) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}

// One square picture; pixels holds side*side values row by row, and hotX/hotY go into the
// directory entry.
struct Picture {
    int side;
    int hotX, hotY;
    std::vector<uint32_t> pixels;  // rows from the top
};

// One 32-bit image of a cursor: the bitmap header, colour rows from the
// bottom, then the mask (a set bit for each pixel that is all zero).
std::vector<uint8_t> CursorImageBytes(const Picture& p) {
    std::vector<uint8_t> b;
    // Each mask row has one bit per pixel, padded to a multiple of four bytes: a side of 8 or 32
    // gives 4 bytes, a side of 48 gives 8.
    const uint32_t stride = (p.side + 31) / 32 * 4;
    // The header fields in order: its size, the width, and a height of twice the side because
    // colour and mask rows both count. Then one plane and 32 bits per pixel in one word, no
    // compression, the image size (for side 32: 32*32*4 + 4*32 = 4224) and four zero fields.
    for (uint32_t v : {40u, uint32_t(p.side), uint32_t(2 * p.side), 1u | 32u << 16, 0u,
                       uint32_t(p.side * p.side * 4 + stride * p.side), 0u, 0u, 0u, 0u})
        Append32(b, v);
    // Colour rows go bottom row first, each pixel low byte first, so the loader has to flip them
    // to give the top row first.
    for (int y = p.side - 1; y >= 0; --y)
        for (int x = 0; x < p.side; ++x) {
            const uint32_t c = p.pixels[y * p.side + x];
            for (int shift : {0, 8, 16, 24}) b.push_back((c >> shift) & 0xFF);
        }
    // Mask rows are also bottom up; bit 7 of each byte is the leftmost pixel, so x = 9 sets 0x40
    // in byte 1.
    for (int y = p.side - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < p.side; ++x)
            if (p.pixels[y * p.side + x] == 0) row[x / 8] |= 0x80 >> (x % 8);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// A cursor file holding the pictures in this order.
std::vector<uint8_t> CursorFile(const std::vector<Picture>& pictures) {
    // The directory is the 6-byte header plus a zeroed 16-byte entry per picture; fields not set
    // below stay zero.
    std::vector<uint8_t> b(6 + 16 * pictures.size(), 0);
    Put16(b, kType, 2);
    Put16(b, kCount, static_cast<uint32_t>(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::vector<uint8_t> image = CursorImageBytes(pictures[i]);
        const size_t entry = 6 + 16 * i;
        // Each of these bytes takes the side modulo 256; the sides used here are at most 48.
        b[entry] = b[entry + 1] = static_cast<uint8_t>(pictures[i].side);
        Put16(b, entry + 4, pictures[i].hotX);
        Put16(b, entry + 6, pictures[i].hotY);
        Put32(b, entry + 8, static_cast<uint32_t>(image.size()));
        // The offset is the buffer's size before this image is appended, so images follow the
        // directory in the given order; with one picture it is 22, kImage.
        Put32(b, entry + 12, static_cast<uint32_t>(b.size()));
        b.insert(b.end(), image.begin(), image.end());
    }
    return b;
}

// A side x side picture of one colour with a differently coloured pixel at
// the top left, so that a flipped image shows.
Picture Plain(int side, uint32_t colour, uint32_t corner) {
    // The hot spot is (side/2, side/4), for example (16, 8) at side 32, which the second test
    // checks.
    Picture p{side, side / 2, side / 4, std::vector<uint32_t>(side * side, colour)};
    p.pixels[0] = corner;
    return p;
}

class HostCursorTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Every registered module and every written file was recorded when made, including any
        // script a test rewrote, so all of them go here.
        for (HINSTANCE module : modules) WinStandIn::UnregisterModule(module);
        for (const std::string& file : files) std::remove(file.c_str());
    }

    // A module whose resource script names the file as cursor 112.
    HINSTANCE ModuleWithCursorFile(const std::vector<uint8_t>& bytes, const std::string& tag) {
        // Test cases run as parallel processes: each writes files of its own.
        const std::string stem = ::testing::TempDir() + "host_cursor_" + std::to_string(getpid()) +
                                 "_" + std::to_string(files.size());
        // The suffix is the number of files written so far, which grows by two per call, so calls
        // within one process never reuse a name.
        std::ofstream(stem + ".cur", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The script names the cursor by its leaf alone, and both files are written in the same
        // directory; the tag becomes a comment line in the script.
        const std::string leaf = stem.substr(stem.find_last_of('/') + 1);
        std::ofstream(stem + ".rc") << "// " << tag << "\n112 CURSOR \"" << leaf << ".cur\"\n";
        files.push_back(stem + ".cur");
        files.push_back(stem + ".rc");
        // The .rc is pushed last, so files.back() after this call is the script, which the damage
        // test relies on.
        modules.push_back(WinStandIn::RegisterModule(tag, stem + ".rc"));
        return modules.back();
    }

    std::vector<HINSTANCE> modules;
    std::vector<std::string> files;
};

}  // namespace

TEST_F(HostCursorTest, TheToolCursorOfTheModuleLoadsWithItsSizeHotSpotAndPixels) {
    HINSTANCE module =
        WinStandIn::RegisterModule("Tessmoor", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc");
    modules.push_back(module);
    // Taken before loading, so the later check shows that the good load added exactly one cursor
    // and the failed load of 113 added none.
    const size_t live = HostApp::LiveCursors();
    HCURSOR cursor = UI::MouseCursors::LoadMouseCursor(module, 112);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(HostApp::LoadedCursorId(cursor), 112);

    WinStandIn::CursorImage image;
    ASSERT_TRUE(HostApp::LoadedCursorImage(cursor, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.pixels.size(), 32u * 32u);
    EXPECT_EQ(image.hotX, 10);
    EXPECT_EQ(image.hotY, 10);
    // Pixels are indexed from the top left, row by row.
    auto at = [&](int x, int y) { return image.pixels[y * 32 + x]; };
    EXPECT_EQ(at(10, 10), kBlack) << "the crosshair's centre is the hot spot";
    EXPECT_EQ(at(10, 2), kBlack) << "upper arm";
    EXPECT_EQ(at(17, 10), kBlack) << "right arm";
    EXPECT_EQ(at(10, 0), kWhite) << "the outline that shows it on dark ground";
    EXPECT_EQ(at(12, 12), kClear) << "the gap around the centre";
    EXPECT_EQ(at(0, 0), kClear);
    EXPECT_EQ(at(31, 31), kClear);
    EXPECT_EQ(at(22, 24), kRed) << "the minus sign";

    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(module, 113), nullptr) << "no such cursor";
    EXPECT_EQ(HostApp::LiveCursors(), live + 1);
    EXPECT_TRUE(DestroyCursor(cursor));
    // Once destroyed, the handle no longer yields an image.
    EXPECT_FALSE(HostApp::LoadedCursorImage(cursor, image));
}

TEST_F(HostCursorTest, TheSystemSizedImageLoadsAndAMaskAloneGivesTransparency) {
    // side is the side of the image expected to be chosen; corner and rest are the expected
    // top-left and bottom-right pixels. In the last case the corner is 0, so its mask bit is set
    // and it reads back as kClear, while 0x00102030 is not all zero, keeps a clear mask bit and
    // comes back opaque as 0xFF102030.
    struct Case {
        const char* name;
        std::vector<Picture> pictures;
        int side;
        uint32_t corner, rest;
    };
    // Colour without alpha anywhere is an older drawing: its mask decides.
    const Case cases[] = {
        {"one image with alpha", {Plain(32, 0x80102030, kRed)}, 32, kRed, 0x80102030},
        {"the 32x32 one of three",
         {Plain(16, kWhite, kBlack), Plain(32, kBlack, kWhite), Plain(48, kWhite, kBlack)},
         32, kWhite, kBlack},
        {"the first when none is 32x32", {Plain(8, kRed, kWhite), Plain(16, kWhite, kRed)}, 8,
         kWhite, kRed},
        {"colour without alpha", {Plain(4, 0x00102030, kClear)}, 4, kClear, 0xFF102030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes a fresh module through the fixture.
        HCURSOR cursor = UI::MouseCursors::LoadMouseCursor(
            ModuleWithCursorFile(CursorFile(c.pictures), c.name), 112);
        ASSERT_NE(cursor, nullptr);
        WinStandIn::CursorImage image;
        ASSERT_TRUE(HostApp::LoadedCursorImage(cursor, image));
        EXPECT_EQ(image.width, c.side);
        EXPECT_EQ(image.height, c.side);
        EXPECT_EQ(image.hotX, c.side / 2);
        EXPECT_EQ(image.hotY, c.side / 4);
        ASSERT_EQ(image.pixels.size(), size_t(c.side * c.side));
        // The file stores rows bottom up, so the corner appearing first shows that the loader
        // flipped them.
        EXPECT_EQ(image.pixels[0], c.corner) << "the top row comes first";
        EXPECT_EQ(image.pixels.back(), c.rest);
        DestroyCursor(cursor);
    }
}

TEST_F(HostCursorTest, AMissingOrDamagedCursorGivesNoCursor) {
    // Every case damages a fresh copy of this one-picture file, so the k* offsets apply.
    const std::vector<uint8_t> good = CursorFile({Plain(32, kBlack, kWhite)});
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // For example: 12 bytes fall short of the 22-byte directory, and the header is cut 20 bytes
    // into its 40. 5000 entries would need 80006 directory bytes, 0xFFFFFFF0 plus the image size
    // passes 32 bits, and 0xFFFFFFE0 is -32 as a signed width. A width of 256 needs more colour
    // rows than the file holds, and 63 is not twice any side.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"truncated directory", [](auto& b) { b.resize(12); }},
        {"truncated bitmap header", [](auto& b) { b.resize(kImage + 20); }},
        {"truncated mask", [](auto& b) { b.pop_back(); }},
        {"an icon, not a cursor", [](auto& b) { Put16(b, kType, 1); }},
        {"a bitmap file", [](auto& b) { Put16(b, 0, 'B' | 'M' << 8); }},
        {"no images", [](auto& b) { Put16(b, kCount, 0); }},
        {"more images than the directory holds", [](auto& b) { Put16(b, kCount, 5000); }},
        {"zero image size", [](auto& b) { Put32(b, kImageSize, 0); }},
        {"image size past the end", [](auto& b) { Put32(b, kImageSize, b.size()); }},
        {"image offset past the end", [](auto& b) { Put32(b, kImageOffset, b.size()); }},
        {"image offset inside the directory", [](auto& b) { Put32(b, kImageOffset, 4); }},
        {"image offset wraps around", [](auto& b) { Put32(b, kImageOffset, 0xFFFFFFF0u); }},
        {"zero width", [](auto& b) { Put32(b, kBitmapWidth, 0); }},
        {"negative width", [](auto& b) { Put32(b, kBitmapWidth, 0xFFFFFFE0u); }},
        {"width beyond the colour rows", [](auto& b) { Put32(b, kBitmapWidth, 256); }},
        {"odd bitmap height", [](auto& b) { Put32(b, kBitmapHeight, 63); }},
        {"24-bit colour", [](auto& b) { Put16(b, kBitCount, 24); }},
        {"compressed colour", [](auto& b) { Put32(b, kCompression, 3); }},
        {"bitmap header larger than the image", [](auto& b) { Put32(b, kImage, 1u << 20); }},
    };
    const size_t live = HostApp::LiveCursors();
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.damage(file);
        EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(ModuleWithCursorFile(file, c.name), 112),
                  nullptr)
            << c.name;
        // A failed load must release whatever it made, so the live count stays where it started.
        EXPECT_EQ(HostApp::LiveCursors(), live) << c.name;
    }

    // The fixture itself loads, so each case fails by its own damage alone.
    HCURSOR cursor = UI::MouseCursors::LoadMouseCursor(ModuleWithCursorFile(good, "good"), 112);
    EXPECT_NE(cursor, nullptr);
    DestroyCursor(cursor);

    // An empty script path gives a module with nothing to find.
    HINSTANCE noScript = WinStandIn::RegisterModule("no resource script", "");
    modules.push_back(noScript);
    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(noScript, 112), nullptr) << "no resource script";
    HINSTANCE module = ModuleWithCursorFile(good, "good");
    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(module, 7), nullptr) << "another id";
    // files.back() is the .rc just written for this module. Rewritten to name an absent file and
    // registered again, it gives a module whose script is valid but whose cursor file is missing.
    const std::string script = files.back();
    std::ofstream(script) << "112 CURSOR \"nowhere.cur\"\n";
    modules.push_back(WinStandIn::RegisterModule("missing file", script));
    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(modules.back(), 112), nullptr)
        << "the file named is missing";
    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(nullptr, 112), nullptr) << "no module";
    // The fixture's own address is no handle that any registration returned.
    EXPECT_EQ(UI::MouseCursors::LoadMouseCursor(reinterpret_cast<HINSTANCE>(this), 112), nullptr)
        << "not a module";
}
