/*
 * Provides a small Gdiplus subset. Startup tokens are kept in a set under Win().lock. A Bitmap
 * decodes an image file into ARGB pixels, and GetHBITMAP flattens those pixels onto a background
 * colour and registers the result as a GDI bitmap. A Bitmap built while no token is open records
 * GdiplusNotInitialized and does not decode.
 */
#include "win/gdiplus.h"

#include <mutex>
#include <set>

#include "win/path.h"
#include "win/wide_text.h"
#include "gdi_tables.h"
#include "image_decoding.h"
#include "win_state.h"

namespace Gdiplus {

namespace {

struct Startups {
    std::set<ULONG_PTR> open;
    // Tokens start at 1 and only increase, so no token is 0 or reused.
    ULONG_PTR next = 1;
};

// Lock held.
Startups& Started() {
    static Startups* startups = new Startups;
    return *startups;
}

bool Running() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return !Started().open.empty();
}

uint32_t Blend(uint32_t channel, uint32_t alpha, uint32_t background) {
    // Straight-alpha blend with rounding. Channel 200 at alpha 128 over background 0 gives (25600
    // + 0 + 127) / 255 = 100.
    return (channel * alpha + background * (255 - alpha) + 127) / 255;
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    if (!token || !input) return InvalidParameter;
    std::lock_guard<std::mutex> guard(Win().lock);
    *token = Started().next++;
    Started().open.insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard<std::mutex> guard(Win().lock);
    // Erasing an unknown or already closed token does nothing.
    Started().open.erase(token);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
    if (!Running()) {
        status_ = GdiplusNotInitialized;
        return;
    }
    if (!filename) {
        status_ = InvalidParameter;
        return;
    }
    DecodedImage image;
    switch (DecodeImageFile(NativePath(WinStandIn::WideToUtf8(filename)), image)) {
        case DecodeResult::Ok:
            break;
        case DecodeResult::FileNotFound:
            status_ = FileNotFound;
            return;
        case DecodeResult::UnknownFormat:
        // Both an unrecognised and a damaged file report UnknownImageFormat.
        case DecodeResult::Damaged:
            status_ = UnknownImageFormat;
            return;
    }
    const std::wstring path(filename);
    const size_t slash = path.find_last_of(L"\\/");
    source_ = slash == std::wstring::npos ? path : path.substr(slash + 1);
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.pixels);
    status_ = Ok;
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (status_ != Ok) return status_;
    const ARGB bg = background.GetValue();
    BitmapRecord record;
    record.source = source_;
    record.width = width_;
    record.height = height_;
    record.pixels.reserve(pixels_.size());
    for (ARGB p : pixels_) {
        const uint32_t a = p >> 24;
        // The output is opaque; the source alpha is used up by the blend.
        uint32_t out = 0xFF000000u;
        for (int shift : {16, 8, 0})
            out |= Blend((p >> shift) & 0xFF, a, (bg >> shift) & 0xFF) << shift;
        record.pixels.push_back(out);
    }
    std::lock_guard<std::mutex> guard(Win().lock);
    *bitmap = AddBitmapLocked(std::move(record));
    return Ok;
}

}  // namespace Gdiplus
