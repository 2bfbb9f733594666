// Icons and bitmaps that LoadImageW reads from BMP and ICO files, and their pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <png.h>

#include "WindowsImageFiles.h"
#include "win/wide_text.h"
#include "win/win_system.h"
#include "win_api.h"

using namespace TestImages;

namespace {

// Colours are ARGB with full alpha: red, green, blue and white.
constexpr uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;
// kClear keeps a colour's RGB bits and zeroes its alpha, the form expected for see-through icon
// pixels.
constexpr uint32_t kClear = 0x00FFFFFFu;  // colour bits kept, alpha cleared

std::string TempFile(const std::string& name) { return ::testing::TempDir() + "win_load_image_" + name; }

// LR_LOADFROMFILE makes the name a file path. A width or height of 0 asks for the file's own size,
// as the cases below show.
HANDLE Load(const std::string& path, UINT type, int width, int height) {
    return LoadImageW(nullptr, WinStandIn::Utf8ToWide(path).c_str(), type, width, height, LR_LOADFROMFILE);
}

// Each palette entry is the colour with its top byte zeroed, written by Put32.
std::string Palette(const std::vector<uint32_t>& colours) {
    std::string out;
    for (uint32_t c : colours) Put32(out, c & 0xFFFFFF);
    return out;
}

// The first call, with a null buffer, only reports the size. The second fills a buffer of exactly
// that size.
std::string PngBytes(int width, int height, const std::vector<uint8_t>& rgba) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
    return bytes;
}

// One 24-bit 2 x 2 image: red, green over blue, white.
std::string Bmp24() { return BmpFile(DibHeader(2, 2, 24), "", Rows({{B, W}, {R, G}}, 24)); }

}  // namespace

TEST(WinLoadImage, BmpAndIcoFilesGiveTheirPixelsTopRowFirstWithTheirTransparency) {
    std::string masks;
    // Used with compression 3, these masks put red in the low byte and blue in the third.
    for (uint32_t m : {0x000000FFu, 0x0000FF00u, 0x00FF0000u}) Put32(masks, m);  // red, green, blue
    std::string maskedRows;
    // Each colour has its red and blue bytes swapped to fit those masks. B (0xFF0000FF) becomes
    // 0x00FF0000, which decodes back to blue.
    for (uint32_t c : {B, R}) Put32(maskedRows, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    // An icon's mask rows, bottom-up, a set bit marks a see-through pixel.
    const std::string mask = std::string("\x40\0\0\0", 4) + std::string("\x80\0\0\0", 4);
    const std::string oneBitRow("\xA0\0\0\0", 4);  // 101 then padding
    // In the 8-bit case, row bytes 0, 1 and 2, 1 pick R, G and B, G from the palette. In the 4-bit
    // case, 0x10 gives the high nibble 1 (B) and then 0 (R). In the 1-bit case, 0xA0 gives bits 1,
    // 0, 1, which are G, R, G.
    const struct {
        const char* name;
        std::string file;
        // A 0 keeps the file's size. For the two-image icons, 1 picks the 1 × 1 image and 0 picks
        // the largest.
        int askedWidth, askedHeight;
        // This is the decoded size. The icons' DibHeader heights are twice these values because an
        // ICO image's height counts its mask rows too.
        int width, height;
        // Expected pixels, top row first. In the icon-with-mask case, the bottom-up mask rows 0x40
        // and then 0x80 mark W in the bottom row and R in the top row as see-through, so those two
        // lose their alpha.
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"24 bits, rows from the bottom", Bmp24(), 0, 0, 2, 2, {R, G, B, W}},
        {"32 bits, rows from the top, alpha kept",
         BmpFile(DibHeader(2, -2, 32), "", Rows({{0x80FF0000u, 0}, {G, B}}, 32)), 0, 0, 2, 2,
         {0x80FF0000u, 0, G, B}},
        {"32 bits whose alpha bytes are all zero are opaque",
         BmpFile(DibHeader(2, -1, 32), "", Rows({{R & kClear, B & kClear}}, 32)), 0, 0, 2, 1, {R, B}},
        {"32 bits with colour masks", BmpFile(DibHeader(2, -1, 32, 3), masks, maskedRows), 0, 0, 2, 1, {B, R}},
        {"8 bits through the palette",
         BmpFile(DibHeader(2, -2, 8, 0, 3), Palette({R, G, B}), std::string("\0\1\0\0\2\1\0\0", 8)), 0, 0, 2,
         2, {R, G, B, G}},
        {"4 bits, the high nibble first",
         BmpFile(DibHeader(2, -1, 4, 0, 2), Palette({R, B}), std::string("\x10\0\0\0", 4)), 0, 0, 2, 1, {B, R}},
        {"1 bit, the high bit first", BmpFile(DibHeader(3, -1, 1, 0, 2), Palette({R, G}), oneBitRow), 0, 0, 3,
         1, {G, R, G}},
        {"asked size scales by nearest pixels", Bmp24(), 4, 4, 4, 4,
         {R, R, G, G, R, R, G, G, B, B, W, W, B, B, W, W}},
        {"asked width alone keeps the height", Bmp24(), 4, 0, 4, 2, {R, R, G, G, B, B, W, W}},
        {"icon with its mask", IcoFile({{2, 2, 24, DibHeader(2, 4, 24) + Rows({{B, W}, {R, G}}, 24) + mask}}),
         0, 0, 2, 2, {R & kClear, G, B, W & kClear}},
        {"icon alpha wins over the mask",
         IcoFile({{1, 1, 32, DibHeader(1, 2, 32) + Rows({{0x40FF0000u}}, 32) + std::string("\x80\0\0\0", 4)}}),
         0, 0, 1, 1, {0x40FF0000u}},
        {"icon holding a PNG", IcoFile({{2, 1, 32, PngBytes(2, 1, {255, 0, 0, 255, 0, 0, 255, 128})}}), 0, 0, 2,
         1, {R, 0x800000FFu}},
        {"icon gives the image nearest the asked width",
         IcoFile({{1, 1, 24, DibHeader(1, 2, 24) + Rows({{G}}, 24) + std::string(4, '\0')},
                  {4, 4, 24, DibHeader(4, 8, 24) + Rows({{R, R, R, R}, {R, R, R, R}, {R, R, R, R}, {R, R, R, R}}, 24) +
                                 std::string(16, '\0')}}),
         1, 1, 1, 1, {G}},
        {"icon without an asked width gives its largest image",
         IcoFile({{1, 1, 24, DibHeader(1, 2, 24) + Rows({{G}}, 24) + std::string(4, '\0')},
                  {2, 2, 24, DibHeader(2, 4, 24) + Rows({{B, B}, {B, B}}, 24) + std::string(8, '\0')}}),
         0, 0, 2, 2, {B, B, B, B}},
    };
    // Every icon is destroyed inside the loop, so the count must end where it began.
    const size_t gdi = WinStandIn::LiveGdiObjects();
    for (const auto& c : cases) {
        // All cases reuse one path, and each write replaces the previous case's file.
        const std::string path = WriteFile(TempFile("case.img"), c.file);
        // Every case, BMP files included, is loaded as IMAGE_ICON.
        HANDLE icon = Load(path, IMAGE_ICON, c.askedWidth, c.askedHeight);
        ASSERT_NE(icon, nullptr) << c.name;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(WinStandIn::IconPixels(icon, width, height, pixels)) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(pixels, c.pixels) << c.name;
        // An icon handle is not a bitmap, so the bitmap reader refuses it.
        EXPECT_FALSE(WinStandIn::BitmapPixels(icon, width, height, pixels)) << c.name << ": not a bitmap";
        EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon))) << c.name;
        // Once DestroyIcon has run, the handle no longer reads.
        EXPECT_FALSE(WinStandIn::IconPixels(icon, width, height, pixels)) << c.name << ": destroyed";
    }
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(WinLoadImage, ABitmapFromAFileHasPixelsThatCopiesScale) {
    HANDLE bitmap = Load(WriteFile(TempFile("bitmap.bmp"), Bmp24()), IMAGE_BITMAP, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    EXPECT_FALSE(WinStandIn::IconPixels(bitmap, width, height, pixels));
    ASSERT_TRUE(WinStandIn::BitmapPixels(bitmap, width, height, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{R, G, B, W}));
    // Nearest-pixel scaling of 2 × 2 down to 1 × 1 keeps the top-left pixel, R.
    HANDLE copy = CopyImage(bitmap, IMAGE_BITMAP, 1, 1, LR_CREATEDIBSECTION);
    ASSERT_TRUE(WinStandIn::BitmapPixels(copy, width, height, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{R}));
    // The copy carries over the name of the file its source came from.
    EXPECT_EQ(WinStandIn::ImageSource(copy), L"win_load_image_bitmap.bmp");
    EXPECT_TRUE(DeleteObject(copy));
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(WinLoadImage, FilesThatDoNotDecodeAndSizesTooLargeGiveImagesWithoutPixels) {
    const std::string bmp = Bmp24();
    std::string shortHeader = bmp;
    // Byte 14 is the first byte of the info header, its size field, just past the 14-byte file
    // header.
    shortHeader[14] = 12;  // a header size no bitmap has
    // This icon's PNG is cut by 10 bytes in the table below.
    std::string pngIcon = IcoFile({{2, 1, 32, PngBytes(2, 1, std::vector<uint8_t>(8, 9))}});
    // An icon image with colour rows but no mask; only its first 30 bytes are used below.
    const std::string icon = IcoFile({{2, 2, 24, DibHeader(2, 4, 24) + Rows({{B, W}, {R, G}}, 24)}});
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"text", "not an image at all"},
        {"header cut short", bmp.substr(0, 30)},
        {"rows cut short", bmp.substr(0, bmp.size() - 3)},
        {"header size too small", shortHeader},
        {"zero width", BmpFile(DibHeader(0, 2, 24), "", Rows({{R}, {R}}, 24))},
        {"sides too large to hold", BmpFile(DibHeader(1 << 30, 1 << 30, 24), "", Rows({{R}}, 24))},
        {"16 bits", BmpFile(DibHeader(1, 1, 16), "", "\0\0\0\0")},
        {"run-length compressed", BmpFile(DibHeader(2, 2, 8, 1), Palette({R}), std::string(8, '\0'))},
        {"icon without images", IcoFile({})},
        {"icon image beyond the file", icon.substr(0, 30)},
        {"icon PNG cut short", pngIcon.substr(0, pngIcon.size() - 10)},
    };
    const size_t gdi = WinStandIn::LiveGdiObjects();
    for (const auto& c : cases) {
        const std::string path = WriteFile(TempFile("damaged.bmp"), c.file);
        for (UINT type : {IMAGE_ICON, IMAGE_BITMAP}) {
            // Asking for 4 × 4 shows that a size request does not turn a damaged file into pixels.
            HANDLE image = Load(path, type, 4, 4);
            // A file that exists gives a handle even when it does not decode; only its pixels are
            // missing.
            ASSERT_NE(image, nullptr) << c.name << ": a file that is there gives an image";
            EXPECT_EQ(WinStandIn::ImageSource(image), L"win_load_image_damaged.bmp") << c.name;
            // -1 is a marker, because a failed read must leave the outputs as they were.
            int width = -1, height = -1;
            std::vector<uint32_t> pixels;
            EXPECT_FALSE(WinStandIn::IconPixels(image, width, height, pixels)) << c.name;
            EXPECT_FALSE(WinStandIn::BitmapPixels(image, width, height, pixels)) << c.name;
            EXPECT_EQ(width, -1) << c.name << ": left alone";
            if (type == IMAGE_ICON)
                EXPECT_TRUE(DestroyIcon(static_cast<HICON>(image))) << c.name;
            else
                EXPECT_TRUE(DeleteObject(image)) << c.name;
        }
    }
    // A missing file, unlike a damaged one, gives no handle at all.
    EXPECT_EQ(Load(TempFile("nothing_here.bmp"), IMAGE_ICON, 0, 0), nullptr);
    // 1 << 20 on each side is 2^40 pixels. The load still returns a handle that DestroyIcon
    // accepts, but it has no pixels.
    HANDLE huge = Load(WriteFile(TempFile("valid.bmp"), bmp), IMAGE_ICON, 1 << 20, 1 << 20);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    EXPECT_FALSE(WinStandIn::IconPixels(huge, width, height, pixels)) << "an asked size too large to hold";
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(huge)));
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}
