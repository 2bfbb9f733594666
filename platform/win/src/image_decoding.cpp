#include "image_decoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "file_bytes.h"

namespace {

// libpng's limits on what a file may make it allocate: a chunk's data (text,
// colour profiles, unknown chunks), the number of such chunks kept, and the
// sides. A chunk past the limit is an error, not a warning to read on after.
constexpr png_alloc_size_t kLargestPngChunk = 8u << 20;
constexpr png_uint_32 kMostPngChunks = 256;

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadPngSource(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "read beyond end of data");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

// The steps libpng may leave by a jump; everything they touch lives in the
// caller's frame.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source{};
    int largestSide = 0;
    std::vector<uint32_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
};

bool ReadPngRows(PngJob* job) {
    png_structp png = job->png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(job->largestSide),
                        static_cast<png_uint_32>(job->largestSide));
    png_set_chunk_malloc_max(png, kLargestPngChunk);
    png_set_chunk_cache_max(png, kMostPngChunks);
    png_set_benign_errors(png, 0);
    png_set_read_fn(png, &job->source, ReadPngSource);
    png_read_info(png, job->info);
    // Any colour type and depth to 8-bit blue, green, red, alpha: in memory
    // that is 0xAARRGGBB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, job->info);
    job->width = png_get_image_width(png, job->info);
    job->height = png_get_image_height(png, job->info);
    if (png_get_rowbytes(png, job->info) != size_t{job->width} * 4)
        png_error(png, "unexpected row layout");
    job->pixels.assign(size_t{job->width} * job->height, 0);
    job->rows.resize(job->height);
    for (png_uint_32 y = 0; y < job->height; ++y)
        job->rows[y] = reinterpret_cast<png_bytep>(job->pixels.data() + size_t{y} * job->width);
    png_read_image(png, job->rows.data());
    png_read_end(png, nullptr);
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to ReadJpegRows. Everything the jump crosses is C,
// and the state it leaves lives in the caller's frame.
struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf failed;
    const uint8_t* data;
    size_t size;
    int largestSide;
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
    jpeg_mem_src(&job->info, job->data, static_cast<unsigned long>(job->size));
    jpeg_read_header(&job->info, TRUE);
    // Before anything is sized from the header.
    const JDIMENSION largest = static_cast<JDIMENSION>(job->largestSide);
    if (job->info.image_width > largest || job->info.image_height > largest) return false;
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

DecodeResult DecodeJpegBytes(const uint8_t* data, size_t size, DecodedImage& image,
                             int largestSide) {
    std::vector<uint32_t> pixels;
    auto job = std::make_unique<JpegJob>();
    job->info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = JpegFailed;
    job->errors.output_message = JpegQuiet;
    job->info.client_data = job.get();
    job->data = data;
    job->size = size;
    job->largestSide = largestSide;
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
    std::string bytes, error;
    if (!ReadFileBytes(nativePath, bytes, error)) return DecodeResult::FileNotFound;
    return DecodeImageBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

DecodeResult DecodeImageBytes(const uint8_t* data, size_t size, DecodedImage& image,
                              int largestSide) {
    image = DecodedImage();
    if (size >= 8 && png_sig_cmp(data, 0, 8) == 0)
        return DecodePngBytes(data, size, image, largestSide);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJpegBytes(data, size, image, largestSide);
    return DecodeResult::UnknownFormat;
}

DecodeResult DecodePngBytes(const uint8_t* data, size_t size, DecodedImage& image,
                            int largestSide) {
    PngJob job;
    job.source = {data, size, 0};
    job.largestSide = largestSide;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngQuiet);
    job.info = job.png ? png_create_info_struct(job.png) : nullptr;
    const bool ok = job.info && ReadPngRows(&job);
    png_destroy_read_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr, nullptr);
    if (!ok) return DecodeResult::Damaged;
    image.width = static_cast<int>(job.width);
    image.height = static_cast<int>(job.height);
    image.pixels = std::move(job.pixels);
    return DecodeResult::Ok;
}
