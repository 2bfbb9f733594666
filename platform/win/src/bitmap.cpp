#include "win/bitmap.h"

#include "win/controls.h"
#include "win/win_system.h"
#include "gdi_tables.h"
#include "win_state.h"

namespace {

// The bitmap selected into a context; null when there is none with pixels. Lock held.
BitmapRecord* SelectedBitmap(HDC dc) {
    // A missing entry means the context is unknown or already deleted; a known context with no
    // bitmap selected has no kGdiBitmap entry.
    auto it = Tables().dcs.find(dc);
    if (it == Tables().dcs.end()) return nullptr;
    auto selected = it->second.find(kGdiBitmap);
    if (selected == it->second.end()) return nullptr;
    auto bitmap = Tables().bitmaps.find(selected->second);
    // A bitmap without pixels can be neither drawn to nor read from, so it is treated as no
    // selection.
    if (bitmap == Tables().bitmaps.end() || !bitmap->second.HasPixels()) return nullptr;
    return &bitmap->second;
}

// Nearest-pixel scaling of one rectangle (positive sizes) into another. Lock held.
void Stretch(BitmapRecord& to, int x, int y, int width, int height, const BitmapRecord& from,
             int fromX, int fromY, int fromWidth, int fromHeight) {
    for (int j = 0; j < height; ++j) {
        // The source row is j scaled by fromHeight/height, computed in 64 bits so the product
        // cannot overflow int; with height 4 and fromHeight 2, rows 0,1,2,3 read source rows
        // fromY+0,0,1,1.
        const int sy = fromY + static_cast<int>(static_cast<long long>(j) * fromHeight / height);
        // Rows outside either bitmap are skipped rather than clamped, which clips the copy at both
        // bitmaps' edges.
        if (y + j < 0 || y + j >= to.height || sy < 0 || sy >= from.height) continue;
        for (int i = 0; i < width; ++i) {
            const int sx = fromX + static_cast<int>(static_cast<long long>(i) * fromWidth / width);
            if (x + i < 0 || x + i >= to.width || sx < 0 || sx >= from.width) continue;
            to.At(x + i, y + j) = from.pixels[from.Index(sx, sy)];
        }
    }
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first so that every failing return leaves the caller's pointer null.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Only uncompressed 32-bit images are made; a zero height or a width below 1 fails.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0)
        return nullptr;
    BitmapRecord record;
    record.width = h.biWidth;
    // A negative height means top-down rows: biHeight -10 gives height 10 with bottomUp false.
    record.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    record.bottomUp = h.biHeight > 0;
    record.pixels.assign(static_cast<size_t>(record.width) * static_cast<size_t>(record.height), 0);
    // The record and its zeroed pixels are built before the lock is taken.
    std::lock_guard<std::mutex> guard(Win().lock);
    HBITMAP bitmap = AddBitmapLocked(std::move(record));
    // The pointer handed back aims into the stored record's pixel vector, so writes through it
    // change the bitmap directly.
    if (bits) *bits = Tables().bitmaps[bitmap].pixels.data();
    return bitmap;
}

HDC CreateCompatibleDC(HDC) {
    std::lock_guard<std::mutex> guard(Win().lock);
    // A context is just a fresh GDI tag; operator[] creates its entry with nothing selected.
    HDC dc = reinterpret_cast<HDC>(NewGdiTag());
    Tables().dcs[dc];
    return dc;
}

BOOL DeleteDC(HDC dc) {
    std::lock_guard<std::mutex> guard(Win().lock);
    // erase returns 0 for an unknown handle, so deleting a context twice fails the second time.
    if (!Tables().dcs.erase(dc)) return FALSE;
    Tables().backgrounds.erase(dc);
    FreeGdiTag(dc);
    return TRUE;
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    // Only plain copies with positive sizes are done; negative sizes, which would mirror, fail.
    if (rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    std::lock_guard<std::mutex> guard(Win().lock);
    BitmapRecord* to = SelectedBitmap(destination);
    BitmapRecord* from = SelectedBitmap(source);
    if (!to || !from) return FALSE;
    // A bitmap stretched onto itself reads its pixels as they were.
    const BitmapRecord pixels = *from;
    Stretch(*to, x, y, width, height, pixels, sourceX, sourceY, sourceWidth, sourceHeight);
    return TRUE;
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT) {
    // A width or height of 0 keeps the source's side; negative sizes fail.
    if (type != IMAGE_BITMAP || width < 0 || height < 0) return nullptr;
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Tables().bitmaps.find(image);
    if (it == Tables().bitmaps.end() || !it->second.HasPixels()) return nullptr;
    BitmapRecord& from = it->second;
    BitmapRecord copy;
    copy.source = from.source;
    copy.width = width ? width : from.width;
    copy.height = height ? height : from.height;
    copy.pixels.assign(static_cast<size_t>(copy.width) * static_cast<size_t>(copy.height), 0);
    // The whole source is scaled into the whole copy; equal sizes give a pixel-for-pixel copy.
    Stretch(copy, 0, 0, copy.width, copy.height, from, 0, 0, from.width, from.height);
    // The copy is a new bitmap with its own handle; the original stays registered.
    return AddBitmapLocked(std::move(copy));
}

namespace WinStandIn {

bool BitmapSize(HANDLE bitmap, int& width, int& height) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Tables().bitmaps.find(bitmap);
    if (it == Tables().bitmaps.end() || !it->second.HasPixels()) return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

bool BitmapPixels(HANDLE bitmap, int& width, int& height, std::vector<uint32_t>& pixels) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Tables().bitmaps.find(bitmap);
    if (it == Tables().bitmaps.end() || !it->second.HasPixels()) return false;
    const BitmapRecord& b = it->second;
    width = b.width;
    height = b.height;
    pixels.resize(b.pixels.size());
    // Pixels come out row after row, index y times width plus x, each read through the record's
    // Index.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)] =
                b.pixels[b.Index(x, y)];
    return true;
}

}  // namespace WinStandIn
