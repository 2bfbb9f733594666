// Bitmaps in memory and the GDI+ decoding of PNG and JPEG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "win/wide_text.h"
#include "win/win_system.h"
#include "win_api.h"

namespace {

std::string TempFile(const std::string& name) { return ::testing::TempDir() + "win_image_" + name; }
std::wstring Wide(const std::string& path) { return WinStandIn::Utf8ToWide(path); }

// RGBA bytes, rows from the top.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The simplified libpng writer needs a zeroed png_image with its version set before any other
    // field.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from width and format, so rgba must hold width ×
    // height × 4 bytes, e.g. 24 for 3 × 2. ASSERT_TRUE in a void helper only leaves the helper,
    // and the calling test goes on.
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr));
}

// Writes an RGB JPEG of one colour at quality 100. The decoding test reads it back within a small
// tolerance because JPEG is lossy.
void WriteSolidJpeg(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it has to follow the colour-space and component
    // settings above.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row;
    // One row of width × 3 bytes serves every scanline, since the image is a single colour.
    for (int x = 0; x < width; ++x) row.insert(row.end(), {r, g, b});
    // jpeg_write_scanlines advances next_scanline, which ends the loop after height rows.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Reads a bitmap's pixels as 32-bit ARGB values, top row first. A failed read is recorded as a
// test failure and gives an empty vector.
std::vector<uint32_t> Pixels(HANDLE bitmap, int& width, int& height) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(WinStandIn::BitmapPixels(bitmap, width, height, pixels));
    return pixels;
}

// Compares the four bytes of two ARGB values one at a time. For example, 0xFFC87828 against
// 0xFFC97A27 differs by 1, 2, 1 and 0, which passes a tolerance of 3.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

}  // namespace

TEST(WinImage, PngIsDecodedAndFlattenedOntoTheBackgroundByItsAlpha) {
    const std::string path = TempFile("alpha.png");
    // Opaque red, transparent, half-covering white; then a row of opaque blue.
    WritePng(path, 3, 2,
             {255, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 128,  //
              0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255});
    // Decoding happens in the constructor, and a failure shows only through GetLastStatus.
    Gdiplus::Bitmap image(Wide(path).c_str());
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetHeight(), 2u);

    // Taken after the GDI+ bitmap exists, so the +1 below counts only the HBITMAP that GetHBITMAP
    // creates.
    const size_t gdi = WinStandIn::LiveGdiObjects();
    Gdiplus::Color background;
    // RGB(0, 0, 100) gives an opaque background with blue 100, which is the 0x64 in the expected
    // transparent pixel.
    background.SetFromCOLORREF(RGB(0, 0, 100));
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(image.GetHBITMAP(background, &bitmap), Gdiplus::Ok);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 1) << "the GDI bitmap counts until deleted";
    EXPECT_EQ(WinStandIn::ImageSource(bitmap), L"win_image_alpha.png");
    int w = 0, h = 0;
    // Pixels come back row by row from the top, so px[3] is the first pixel of the second, blue
    // row.
    const std::vector<uint32_t> px = Pixels(bitmap, w, h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0xFF000064u) << "a transparent pixel shows the background";
    // With alpha 128, red and green come out as 255 × 128 / 255 + 0 = 128 (0x80), and blue as 128
    // + 100 × 127 / 255 ≈ 178 (0xB2).
    EXPECT_EQ(px[2], 0xFF8080B2u) << "half alpha mixes white with the background";
    EXPECT_EQ(px[3], 0xFF0000FFu);
    // Deleting the HBITMAP brings the live count back to its earlier value.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(WinImage, JpegIsDecodedWhateverTheFileIsNamed) {
    // The .png name holds JPEG data, so the format must come from the file's bytes and not from
    // its extension.
    const std::string path = TempFile("jpeg_named.png");
    WriteSolidJpeg(path, 16, 8, 200, 120, 40);
    // FromFile returns an owning pointer, which unique_ptr releases at the end of the test.
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(Wide(path).c_str()));
    ASSERT_EQ(image->GetLastStatus(), Gdiplus::Ok);
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(image->GetHBITMAP(Gdiplus::Color(0, 0, 0), &bitmap), Gdiplus::Ok);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = Pixels(bitmap, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    // 200, 120 and 40 are 0xC8, 0x78 and 0x28. Each channel may stray by up to 3 because JPEG
    // loses detail even at full quality.
    for (uint32_t p : px) ASSERT_TRUE(Near(p, 0xFFC87828u, 3)) << std::hex << p;
    DeleteObject(bitmap);
}

TEST(WinImage, FilesThatDoNotDecodeLeaveTheBitmapEmptyWithAReason) {
    std::string valid = TempFile("valid.png");
    // A valid 4 × 4 PNG built from 64 bytes, all 200. Its file bytes seed the damaged cases below.
    WritePng(valid, 4, 4, std::vector<uint8_t>(64, 200));
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Returns the path, so one table entry can both write its file and name it. The temporary
    // stream flushes and closes at the end of the statement.
    auto write = [](const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    const struct {
        const char* name;
        std::string path;
        Gdiplus::Status status;
    } cases[] = {
        {"missing file", TempFile("nothing_here.png"), Gdiplus::FileNotFound},
        {"text file", write(TempFile("text.png"), "not an image at all"), Gdiplus::UnknownImageFormat},
        {"empty file", write(TempFile("empty.jpg"), ""), Gdiplus::UnknownImageFormat},
        {"PNG cut short", write(TempFile("cut.png"), bytes.substr(0, bytes.size() / 2)),
         Gdiplus::UnknownImageFormat},
        {"PNG signature then garbage", write(TempFile("garbage.png"), bytes.substr(0, 8) + "xxxxxxxxxxxx"),
         Gdiplus::UnknownImageFormat},
        {"JPEG marker then garbage", write(TempFile("garbage.jpg"), "\xFF\xD8\xFF\xE0garbage"),
         Gdiplus::UnknownImageFormat},
    };
    // Failed decodes must create no GDI objects, so the count is compared after every case has
    // run.
    const size_t gdi = WinStandIn::LiveGdiObjects();
    for (const auto& c : cases) {
        Gdiplus::Bitmap image(Wide(c.path).c_str());
        EXPECT_EQ(image.GetLastStatus(), c.status) << c.name;
        EXPECT_EQ(image.GetWidth(), 0u) << c.name;
        // Starting from a non-null value proves that a failed GetHBITMAP writes nullptr and does
        // not leave the out parameter untouched.
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
        // GetHBITMAP repeats the status the constructor recorded, e.g. FileNotFound for the
        // missing file.
        EXPECT_EQ(image.GetHBITMAP(Gdiplus::Color(0, 0, 0), &bitmap), c.status) << c.name;
        EXPECT_EQ(bitmap, nullptr) << c.name;
    }
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(WinImage, WindowsPathsWithBackslashesAreOpened) {
    const std::string path = TempFile("backslash.png");
    WritePng(path, 1, 1, {1, 2, 3, 255});
    std::wstring windowsPath = Wide(path);
    // Every forward slash of the host path becomes a backslash, so the load succeeds only if
    // backslash separators are accepted.
    for (wchar_t& c : windowsPath)
        if (c == L'/') c = L'\\';
    Gdiplus::Bitmap image(windowsPath.c_str());
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::Ok);
}

TEST(WinImage, DibSectionPixelsAreTheCallersMemoryInTheOrderTheHeightAsks) {
    const size_t gdi = WinStandIn::LiveGdiObjects();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bottomUp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bottomUp && bits);
    static_cast<uint32_t*>(bits)[0] = 0xFF112233u;  // the first row in memory is the bottom one
    int w = 0, h = 0;
    std::vector<uint32_t> px = Pixels(bottomUp, w, h);
    // In a bottom-up 2 × 2 section, memory index 0 is the bottom-left pixel, which the top-first
    // readback puts at index 2.
    EXPECT_EQ(px, (std::vector<uint32_t>{0, 0, 0xFF112233u, 0}));

    info.bmiHeader.biHeight = -2;  // top-down
    HBITMAP topDown = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(topDown);
    static_cast<uint32_t*>(bits)[0] = 0xFF445566u;
    px = Pixels(topDown, w, h);
    // In a top-down section, memory order matches readback order, so index 0 stays first.
    EXPECT_EQ(px, (std::vector<uint32_t>{0xFF445566u, 0, 0, 0}));

    // A 24-bit request fails and also clears bits, which still held the top-down section's
    // pointer.
    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // The two sections are live, and the failed third added nothing.
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 2);
    DeleteObject(bottomUp);
    DeleteObject(topDown);
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(WinImage, StretchBltAndCopyImageScaleByNearestPixels) {
    const size_t gdi = WinStandIn::LiveGdiObjects();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* sourceBits = nullptr;
    HBITMAP source = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &sourceBits, nullptr, 0);
    // The source is top-down, so its rows read a, b over c, d.
    const uint32_t a = 0xFF0000FF, b = 0xFF00FF00, c = 0xFFFF0000, d = 0xFFFFFFFF;
    const uint32_t quad[4] = {a, b, c, d};
    std::copy(quad, quad + 4, static_cast<uint32_t*>(sourceBits));
    // The 4 × 4 target has a positive height, so it is bottom-up in memory, yet Pixels still
    // reports it top row first.
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    void* targetBits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &targetBits, nullptr, 0);

    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    // Neither DC has a bitmap selected yet, so there is nothing to copy and the call fails.
    EXPECT_FALSE(StretchBlt(to, 0, 0, 4, 4, from, 0, 0, 2, 2, SRCCOPY)) << "nothing selected yet";
    SelectObject(from, source);
    SelectObject(to, target);
    // The left half of the source, doubled, into the right three columns (one falls outside).
    EXPECT_TRUE(StretchBlt(to, 1, 0, 4, 4, from, 0, 0, 1, 2, SRCCOPY));
    int w = 0, h = 0;
    EXPECT_EQ(Pixels(target, w, h),
              (std::vector<uint32_t>{0, a, a, a, 0, a, a, a, 0, c, c, c, 0, c, c, c}));
    EXPECT_FALSE(StretchBlt(to, 0, 0, -4, 4, from, 0, 0, 2, 2, SRCCOPY)) << "no mirroring";
    EXPECT_TRUE(DeleteDC(from));
    EXPECT_TRUE(DeleteDC(to));
    // The second delete fails because the DC handle is already gone.
    EXPECT_FALSE(DeleteDC(to));

    // Scaling 2 × 2 to 4 × 2 doubles each column and keeps each row, giving a a b b over c c d d.
    HANDLE copy = CopyImage(source, IMAGE_BITMAP, 4, 2, LR_CREATEDIBSECTION);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Pixels(copy, w, h), (std::vector<uint32_t>{a, a, b, b, c, c, d, d}));
    // Zero sizes keep the source's 2 × 2 size.
    HANDLE same = CopyImage(source, IMAGE_BITMAP, 0, 0, 0);
    EXPECT_EQ(Pixels(same, w, h), (std::vector<uint32_t>{a, b, c, d}));
    // A bitmap cannot be copied as an icon, and the null result adds no object.
    EXPECT_EQ(CopyImage(source, IMAGE_ICON, 4, 4, 0), nullptr);
    // The four objects are the source, the target and the two copies; the DCs are already deleted.
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 4);
    for (HANDLE bitmap : {static_cast<HANDLE>(source), static_cast<HANDLE>(target), copy, same})
        EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(WinImage, APluginsOwnGdiplusStartupAndShutdownLeaveTheHostsSessionRunning) {
    // The host keeps one session open for the whole process; a plug-in's own
    // startup and shutdown do not end it.
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    // The plug-in's own startup and shutdown use its token. The image load below still works
    // because the host's session stays open.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    Gdiplus::GdiplusShutdown(token);
    const std::string path = TempFile("started.png");
    WritePng(path, 1, 1, {1, 2, 3, 255});
    EXPECT_EQ(Gdiplus::Bitmap(Wide(path).c_str()).GetLastStatus(), Gdiplus::Ok);
    // A null token pointer is rejected with InvalidParameter.
    EXPECT_EQ(Gdiplus::GdiplusStartup(nullptr, &input, nullptr), Gdiplus::InvalidParameter);
}
