/*
 * Decodes BMP and ICO bytes into 32-bit pixels with straight alpha, and scales decoded images by
 * nearest pixel. DecodeBmpOrIcoBytes checks the leading signature and sends a bitmap's header to
 * ReadDib, or an icon to ReadIco, which picks one directory entry and either hands a PNG to
 * DecodePngBytes or reads the embedded bitmap with ReadDib in icon mode. Every read is guarded by
 * Has, so a short buffer yields Damaged instead of reading past the end. Results are decoded into
 * a local image and moved out only on Ok.
 */
#include "bmp_ico_decoding.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <png.h>

#include "file_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Compares count against the room left after at, so a huge offset cannot wrap the sum.
bool Has(const Bytes& b, size_t at, size_t count) { return at <= b.size() && count <= b.size() - at; }
// Values are little-endian.
uint32_t U16(const Bytes& b, size_t at) { return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8; }
uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
int32_t I32(const Bytes& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// A masked field of a pixel scaled to 0..255; 0 for an empty mask.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask means the channel is absent.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // largest is the field's value with all mask bits set: mask 0x0000F800 gives shift 11 and
    // largest 31, so a field of 31 scales to 255 and 16 scales to 131.
    const uint64_t largest = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * uint64_t{255} / largest);
}

// A device-independent bitmap whose header starts at dib and whose rows start
// at pixels (0: right after the header, masks and palette). An icon's header
// counts its mask's rows in the height, and the mask's rows follow the
// colour rows; both are stored bottom-up.
DecodeResult ReadDib(const Bytes& b, size_t dib, size_t pixels, bool icon, int64_t largestSide,
                     DecodedImage& image) {
    // 40 bytes is the shortest header this accepts.
    if (!Has(b, dib, 40)) return DecodeResult::Damaged;
    const uint32_t headerSize = U32(b, dib);
    if (headerSize < 40 || !Has(b, dib, headerSize)) return DecodeResult::Damaged;
    const int64_t width = I32(b, dib + 4);
    const int64_t height = I32(b, dib + 8);
    const uint32_t bits = U16(b, dib + 14);
    const uint32_t compression = U32(b, dib + 16);
    // Icons are always read bottom-up; a negative height flips the row order only for plain
    // bitmaps.
    const bool topDown = height < 0 && !icon;
    // An icon's height counts colour and mask rows, so it is halved: height 64 gives 32 rows.
    const int64_t rows = (height < 0 ? -height : height) / (icon ? 2 : 1);
    // Both sides are bounded by largestSide before anything is allocated.
    if (width <= 0 || rows <= 0 || width > largestSide || rows > largestSide)
        return DecodeResult::Damaged;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return DecodeResult::UnknownFormat;

    // Masks for plain 32-bit pixels stored as blue, green, red, alpha bytes.
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};  // red, green, blue, alpha
    size_t after = dib + headerSize;
    if (compression == kBiBitfields && bits == 32) {
        // Longer headers carry the masks; the shortest is followed by three.
        const size_t at = headerSize >= 52 ? dib + 40 : after;
        if (!Has(b, at, 12)) return DecodeResult::Damaged;
        for (int i = 0; i < 3; ++i) masks[i] = U32(b, at + 4 * static_cast<size_t>(i));
        // Only headers of 56 bytes or more carry an alpha mask; without one, Channel gives alpha 0
        // and the image is made opaque below.
        masks[3] = headerSize >= 56 ? U32(b, dib + 52) : 0;
        // The three masks after a short header are skipped so the palette or rows start past them.
        if (headerSize < 52) after += 12;
    } else if (compression != kBiRgb) {
        return DecodeResult::UnknownFormat;
    }
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        // The header's used-colour count; 0 or more than 2^bits means the full table, e.g. 16
        // entries at 4 bits.
        uint32_t colours = U32(b, dib + 32);
        if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
        if (!Has(b, after, colours * 4)) return DecodeResult::Damaged;
        for (uint32_t i = 0; i < colours; ++i)
            palette.push_back(0xFF000000u | (U32(b, after + 4 * i) & 0xFFFFFFu));
        after += colours * 4;
    }
    // A bitmap file's header gives the row offset; icons pass 0, so rows follow the header, masks
    // and palette.
    if (pixels == 0) pixels = after;

    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(rows);
    // Rows are padded to 4 bytes: width 5 at 24 bits gives (120+31)/32*4 = 16 bytes.
    const size_t stride = (w * bits + 31) / 32 * 4;
    if (!Has(b, pixels, stride * h)) return DecodeResult::Damaged;
    std::vector<uint32_t> out(w * h);
    bool anyAlpha = false;
    for (size_t y = 0; y < h; ++y) {
        // Bottom-up storage puts the image's top row last in the data.
        const size_t row = pixels + stride * (topDown ? y : h - 1 - y);
        for (size_t x = 0; x < w; ++x) {
            uint32_t p;
            if (bits == 24) {
                p = 0xFF000000u | uint32_t{b[row + 3 * x + 2]} << 16 | uint32_t{b[row + 3 * x + 1]} << 8 |
                    b[row + 3 * x];
            } else if (bits == 32) {
                const uint32_t v = U32(b, row + 4 * x);
                p = Channel(v, masks[3]) << 24 | Channel(v, masks[0]) << 16 | Channel(v, masks[1]) << 8 |
                    Channel(v, masks[2]);
                anyAlpha = anyAlpha || (p >> 24) != 0;
            } else {
                const size_t bit = x * bits;
                // Packed pixels start at each byte's high bit: at 4 bits, x = 3 is bit 12, so byte
                // 1 shifted by 8-4-4 = 0, the low nibble.
                const uint32_t index = (b[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past the palette reads as opaque black.
                p = index < palette.size() ? palette[index] : 0xFF000000u;
            }
            out[y * w + x] = p;
        }
    }
    // Most 32-bit files leave the alpha bytes zero and mean an opaque image.
    if (bits == 32 && !anyAlpha)
        for (uint32_t& p : out) p |= 0xFF000000u;
    // The mask has one bit per pixel, each row padded to 4 bytes.
    const size_t maskStride = (w + 31) / 32 * 4;
    const size_t mask = pixels + stride * h;
    // The mask is applied only when no alpha byte was set and all its rows are present; otherwise
    // the pixels stay as decoded.
    if (icon && !anyAlpha && Has(b, mask, maskStride * h)) {
        for (size_t y = 0; y < h; ++y) {
            const size_t row = mask + maskStride * (h - 1 - y);
            for (size_t x = 0; x < w; ++x)
                if ((b[row + x / 8] >> (7 - x % 8)) & 1) out[y * w + x] &= 0x00FFFFFFu;
        }
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(rows);
    image.pixels = std::move(out);
    return DecodeResult::Ok;
}

// An icon file: a directory of images, each a bitmap with its mask or a PNG.
DecodeResult ReadIco(const Bytes& b, int askedWidth, int largestSide, DecodedImage& image) {
    const size_t count = U16(b, 4);
    // count is at most 65535, so count * 16 cannot overflow.
    if (count == 0 || !Has(b, 6, count * 16)) return DecodeResult::Damaged;
    size_t best = 0;
    long bestScore = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        // A stored width of 0 stands for 256.
        const long width = b[entry] ? b[entry] : 256;
        // Nearest the asked width (largest when none is asked), then most colours.
        const long score = (askedWidth > 0 ? -std::labs(width - askedWidth) : width) * 64 +
                           static_cast<long>(U16(b, entry + 6));
        // The width term is weighted by 64 so a width one step nearer beats any bit count; asked
        // 32, a 32-wide 32-bit entry scores 32 and a 48-wide one scores -992. Ties keep the
        // earlier entry.
        if (i == 0 || score > bestScore) {
            best = entry;
            bestScore = score;
        }
    }
    const size_t size = U32(b, best + 8), offset = U32(b, best + 12);
    // At least 8 bytes are required so the PNG signature check below stays inside the entry.
    if (!Has(b, offset, size) || size < 8) return DecodeResult::Damaged;
    if (png_sig_cmp(b.data() + offset, 0, 8) == 0)
        return DecodePngBytes(b.data() + offset, size, image, largestSide);
    // The entry is copied out so ReadDib's offsets start at 0 and its Has checks stop at the
    // entry's end.
    const Bytes entry(b.begin() + static_cast<std::ptrdiff_t>(offset),
                      b.begin() + static_cast<std::ptrdiff_t>(offset + size));
    return ReadDib(entry, 0, 0, true, largestSide, image);
}

}  // namespace

DecodeResult DecodeBmpOrIcoFile(const std::string& nativePath, int askedWidth, DecodedImage& image) {
    image = DecodedImage();
    std::string bytes, error;
    // Any read failure is reported as FileNotFound and the error text is dropped.
    if (!ReadFileBytes(nativePath, bytes, error)) return DecodeResult::FileNotFound;
    return DecodeBmpOrIcoBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               askedWidth, image);
}

DecodeResult DecodeBmpOrIcoBytes(const uint8_t* data, size_t size, int askedWidth, DecodedImage& image,
                                 int largestSide) {
    image = DecodedImage();
    const Bytes b(data, data + size);
    DecodedImage decoded;
    DecodeResult result = DecodeResult::UnknownFormat;
    // A bitmap file has BM, the row offset at byte 10 and its DIB header at 14.
    if (Has(b, 0, 14) && b[0] == 'B' && b[1] == 'M')
        result = ReadDib(b, 14, U32(b, 10), false, largestSide, decoded);
    else if (Has(b, 0, 6) && U16(b, 0) == 0 && U16(b, 2) == 1)
        result = ReadIco(b, askedWidth, largestSide, decoded);
    if (result == DecodeResult::Ok) image = std::move(decoded);
    return result;
}

DecodedImage ScaledImage(const DecodedImage& image, int width, int height) {
    DecodedImage scaled;
    // A side of 0 or below keeps the image's own size.
    scaled.width = width > 0 ? width : image.width;
    scaled.height = height > 0 ? height : image.height;
    if (image.pixels.empty() || scaled.width <= 0 || scaled.height <= 0 || scaled.width > kLargestImageSide ||
        scaled.height > kLargestImageSide)
        return DecodedImage();
    scaled.pixels.resize(static_cast<size_t>(scaled.width) * static_cast<size_t>(scaled.height));
    for (int y = 0; y < scaled.height; ++y) {
        // Nearest source row by integer scaling: 3 rows scaled to 6 give source rows 0,0,1,1,2,2.
        const int sy = static_cast<int>(static_cast<long long>(y) * image.height / scaled.height);
        for (int x = 0; x < scaled.width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * image.width / scaled.width);
            scaled.pixels[static_cast<size_t>(y) * static_cast<size_t>(scaled.width) + static_cast<size_t>(x)] =
                image.pixels[static_cast<size_t>(sy) * static_cast<size_t>(image.width) + static_cast<size_t>(sx)];
        }
    }
    return scaled;
}
