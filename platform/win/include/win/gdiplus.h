// The part of GDI+ the plug-in uses: decoding image files into bitmaps and
// turning them into GDI bitmaps. The host starts GDI+; until someone has,
// every bitmap fails with GdiplusNotInitialized.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    FileNotFound = 10,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

using ARGB = uint32_t;

class Color {
public:
    Color() = default;
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    explicit Color(ARGB argb) : argb_(argb) {}
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (ARGB{a} << 24) | (ARGB{r} << 16) | (ARGB{g} << 8) | b;
    }
    // Opaque, from a GDI colour (0x00BBGGRR).
    void SetFromCOLORREF(COLORREF colour) {
        argb_ = MakeARGB(255, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    }
    ARGB GetValue() const { return argb_; }

private:
    ARGB argb_ = 0xFF000000;
};

struct GdiplusStartupInput {
    uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Each startup gives a token for its own shutdown; GDI+ runs while any is open.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// An image decoded from a PNG or JPEG file (found by its contents). A file
// that is missing, of another format or damaged leaves the bitmap empty with
// a status other than Ok.
class Bitmap {
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Status GetLastStatus() const { return status_; }
    UINT GetWidth() const { return static_cast<UINT>(width_); }
    UINT GetHeight() const { return static_cast<UINT>(height_); }
    // A new GDI bitmap (a DIB section, counted until DeleteObject) of the
    // image flattened onto the opaque background by its alpha.
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;

private:
    Status status_ = GenericError;
    int width_ = 0;
    int height_ = 0;
    std::vector<ARGB> pixels_;
    std::wstring source_;
};

}  // namespace Gdiplus
