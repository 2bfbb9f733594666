// Feeds arbitrary bytes to the Windows stand-in's image decoders: the GDI+
// one (PNG, JPEG) and LoadImageW's (BMP, ICO with bitmap or PNG images). The
// side rule is cut to 512 here so that no input may make a run slow or large;
// a decoder that sizes memory from its header before checking the rule shows
// as an allocation beyond fuzz/run's limit. A decoded image must hold exactly
// its pixels, within the rule, and scale.
#include <cstddef>
#include <cstdint>

#include "bmp_ico_decoding.h"
#include "image_decoding.h"

namespace {

constexpr int kFuzzSide = 512;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

void Check(DecodeResult result, const DecodedImage& image) {
    if (result != DecodeResult::Ok) {
        Require(image.pixels.empty());
        return;
    }
    Require(image.width > 0 && image.height > 0);
    Require(image.width <= kFuzzSide && image.height <= kFuzzSide);
    Require(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    const DecodedImage scaled = ScaledImage(image, 16, 0);
    Require(scaled.pixels.size() == static_cast<size_t>(16) * static_cast<size_t>(image.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedImage image;
    Check(DecodeImageBytes(data, size, image, kFuzzSide), image);
    // The icon's asked width comes from the last byte, so that both the
    // nearest and the largest image get chosen.
    const int askedWidth = size > 0 ? data[size - 1] % 65 : 0;
    Check(DecodeBmpOrIcoBytes(data, size, askedWidth, image, kFuzzSide), image);
    return 0;
}
