/*
 * Saves and loads pictures as PNG through libpng. Each public function opens the file and creates
 * libpng's structs with an ErrorSink as the error pointer. It then hands the libpng calls to a
 * helper that sets its own jump point. A libpng error lands in OnError, which records the message
 * and jumps back, so the helper returns false. The public function then destroys the structs,
 * closes the file and builds the error text from the sink.
 */
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace Picture {

namespace {

// libpng reports errors through a callback that must not return; it jumps
// back to the caller's setjmp with the message kept here.
struct ErrorSink {
    // Filled by OnError just before the jump, or set to "out of memory" by the callers when
    // libpng's structs cannot be created.
    std::string message;
};

void OnError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    // A null message still leaves the caller a reason to report.
    sink->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a read or write.
void OnWarning(png_structp, png_const_charp) {}

// 2^26, that is 67,108,864 pixels, is tighter than the side limit, which alone would allow 16384 ×
// 16384. An 8192 × 8192 picture sits exactly at the limit and passes; 8193 × 8192 fails.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;
// libpng's own limits: the sides, a chunk's data and the number of chunks
// kept. Past them libpng stops with an error instead of allocating what a
// damaged header declares.
constexpr png_uint_32 kLargestSide = 16384;
constexpr png_alloc_size_t kLargestChunk = 8u << 20;
constexpr png_uint_32 kMostChunks = 256;

// Closes the read file on every return from ReadPng, the early ones included.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

// The steps that libpng may leave by a jump. They keep nothing with a
// destructor in their frames; the callers own everything.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const Image& image) {
    // A longjmp from any libpng call below comes back here with a non-zero value, and the write is
    // reported as failed.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
                 static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed three bytes per pixel with no padding, so row y starts at y × width × 3.
    const size_t stride = static_cast<size_t>(image.Width()) * 3;
    for (int y = 0; y < image.Height(); ++y)
        png_write_row(png, image.Bytes().data() + stride * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    return true;
}

bool ReadRows(png_structp png, png_infop info, std::FILE* file, int signatureBytes,
              Image& decoded) {
    // This is the same jump point as in WriteRows. The limits below must be set before
    // png_read_info reads the header.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_set_chunk_malloc_max(png, kLargestChunk);
    png_set_chunk_cache_max(png, kMostChunks);
    // With benign errors off, problems that libpng would otherwise only warn about stop the read
    // as errors.
    png_set_benign_errors(png, 0);
    png_init_io(png, file);
    // ReadPng has already consumed the 8-byte signature, so libpng is told not to expect it again.
    png_set_sig_bytes(png, signatureBytes);
    png_read_info(png, info);
    // Everything to 8-bit RGB.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    // The count is 7 passes for an Adam7 interlaced file and 1 otherwise. Each pass below writes
    // its pixels into the same rows, so the picture is whole after the last pass.
    const int passes = png_set_interlace_handling(png);
    // The width, height and row bytes read next reflect the transforms requested above.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // A damaged header must not ask for gigabytes.
    if (static_cast<uint64_t>(width) * height > kMaxPixels) png_error(png, "picture too large");
    // After the transforms each row must be exactly three bytes per pixel, the layout of Image's
    // buffer; any other layout stops the read.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3)
        png_error(png, "unexpected row layout");
    // decoded is only filled here; the caller moves it into its own image only on success.
    decoded = Image(static_cast<int>(width), static_cast<int>(height), Rgb{});
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, decoded.Bytes().data() + static_cast<size_t>(y) * width * 3,
                         nullptr);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    // Checked before opening, so an empty picture leaves any existing file untouched.
    if (image.Width() == 0 || image.Height() == 0) {
        error = "an empty picture cannot be written";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    ErrorSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info)
        written = WriteRows(png, info, file, image);
    else
        sink.message = "out of memory";
    // Only the structs that were actually created are handed back for destruction.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // A failing fclose turns a successful write into a failure. When the write had already failed,
    // its earlier reason is kept.
    if (std::fclose(file) != 0 && written) {
        written = false;
        sink.message = std::strerror(errno);
    }
    if (!written) {
        // The partial file is removed so a failed write leaves no damaged PNG behind.
        std::remove(path.c_str());
        error = "cannot write " + path + ": " + sink.message;
    }
    return written;
}

bool ReadPng(const std::string& path, Image& image, std::string& error) {
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (!file.file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    png_byte signature[8];
    // A file shorter than 8 bytes, or with another signature, is rejected before libpng is set up.
    if (std::fread(signature, 1, sizeof signature, file.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    ErrorSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    Image decoded;
    // The short-circuit runs ReadRows only when both structs exist.
    const bool ok = png && info && ReadRows(png, info, file.file, sizeof signature, decoded);
    if (!png || !info) sink.message = "out of memory";
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (!ok) {
        error = "cannot read " + path + ": " + sink.message;
        return false;
    }
    // The caller's image changes only here, after a complete decode.
    image = std::move(decoded);
    return true;
}

}  // namespace Picture
