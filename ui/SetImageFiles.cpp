/*
 * Turns image files into GDI bitmaps through GDI+, trying a fallback path when the first path is
 * empty or fails to decode. Transparent parts are composited over the given background colour.
 * ScaledCopy makes a new square copy, and the caller owns every bitmap returned.
 */
#include "ui/SetImageFiles.h"

namespace Cobblane {

namespace {

HBITMAP Decode(const std::wstring& path, const Gdiplus::Color& background) {
    // An empty path yields null, which sends LoadSetImage on to the fallback; both empty give
    // null.
    if (path.empty()) return nullptr;
    Gdiplus::Bitmap image(path.c_str());
    HBITMAP bitmap = nullptr;
    // A missing or unreadable file shows up as a non-Ok status, giving null.
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetHBITMAP(background, &bitmap) != Gdiplus::Ok)
        return nullptr;
    return bitmap;
}

}  // namespace

HBITMAP LoadSetImage(const std::wstring& path, const std::wstring& fallback, COLORREF background) {
    Gdiplus::Color colour;
    colour.SetFromCOLORREF(background);
    if (HBITMAP bitmap = Decode(path, colour)) return bitmap;
    return Decode(fallback, colour);
}

HBITMAP ScaledCopy(HBITMAP bitmap, int size) {
    if (!bitmap || size <= 0) return nullptr;
    // The copy is stretched to size by size whatever the source's aspect; without LR_COPYDELETEORG
    // the source stays with the caller.
    return static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, size, size, LR_CREATEDIBSECTION));
}

}  // namespace Cobblane
