#include "image_decoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

DecodeResult ReadPng(FILE* file, DecodedImage& image) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return DecodePngBytes(bytes.data(), bytes.size(), image);
}

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to ReadJpegRows. Everything the jump crosses is C,
// and the state it leaves lives in the caller's frame.
struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf failed;
    FILE* file;
    std::vector<uint32_t>* pixels;
    std::vector<JSAMPLE> row;
    int width, height;
};

void JpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegJob*>(info->client_data)->failed, 1);
}
// Warnings (a file cut short is one; its missing rows come out grey) are not printed.
void JpegQuiet(j_common_ptr) {}

bool ReadJpegRows(JpegJob* job) {
    if (setjmp(job->failed)) return false;
    jpeg_create_decompress(&job->info);
    jpeg_stdio_src(&job->info, job->file);
    jpeg_read_header(&job->info, TRUE);
    job->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job->info);
    job->width = static_cast<int>(job->info.output_width);
    job->height = static_cast<int>(job->info.output_height);
    job->pixels->assign(static_cast<size_t>(job->width) * static_cast<size_t>(job->height), 0);
    job->row.assign(static_cast<size_t>(job->width) * 3, 0);
    const JSAMPLE* row = job->row.data();
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW rows[1] = {job->row.data()};
        const size_t y = job->info.output_scanline;
        jpeg_read_scanlines(&job->info, rows, 1);
        for (size_t x = 0; x < static_cast<size_t>(job->width); ++x)
            (*job->pixels)[y * static_cast<size_t>(job->width) + x] =
                0xFF000000u | (uint32_t{row[3 * x]} << 16) | (uint32_t{row[3 * x + 1]} << 8) |
                row[3 * x + 2];
    }
    jpeg_finish_decompress(&job->info);
    return true;
}

DecodeResult ReadJpeg(FILE* file, DecodedImage& image) {
    std::vector<uint32_t> pixels;
    auto job = std::make_unique<JpegJob>();
    job->info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = JpegFailed;
    job->errors.output_message = JpegQuiet;
    job->info.client_data = job.get();
    job->file = file;
    job->pixels = &pixels;
    const bool ok = ReadJpegRows(job.get());
    jpeg_destroy_decompress(&job->info);
    if (!ok) return DecodeResult::Damaged;
    image.width = job->width;
    image.height = job->height;
    image.pixels = std::move(pixels);
    return DecodeResult::Ok;
}

}  // namespace

DecodeResult DecodeImageFile(const std::string& nativePath, DecodedImage& image) {
    image = DecodedImage();
    File file(std::fopen(nativePath.c_str(), "rb"));
    if (!file) return DecodeResult::FileNotFound;
    unsigned char head[8] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    std::rewind(file.get());
    if (got == 8 && png_sig_cmp(head, 0, 8) == 0) return ReadPng(file.get(), image);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return ReadJpeg(file.get(), image);
    return DecodeResult::UnknownFormat;
}

DecodeResult DecodePngBytes(const uint8_t* data, size_t size, DecodedImage& image) {
    // Sides beyond this are taken as a damaged header rather than allocated.
    constexpr png_uint_32 kLargestSide = 16384;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return DecodeResult::Damaged;
    png.format = PNG_FORMAT_BGRA;  // in memory: blue, green, red, alpha = 0xAARRGGBB
    if (png.width > kLargestSide || png.height > kLargestSide) {
        png_image_free(&png);
        return DecodeResult::Damaged;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return DecodeResult::Damaged;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return DecodeResult::Ok;
}
