// The GDI stand-in's tables, shared by its source files. Guarded by the
// Windows stand-in's one lock (Win().lock).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win/gdi.h"

// A bitmap with the file name it came from (copies keep it) and its pixels;
// one loaded from a file that did not decode has none.
struct BitmapRecord {
    std::wstring source;  // file name without folder, kept by copies
    int width = 0;
    int height = 0;
    bool bottomUp = false;  // rows stored last row first, as a positive DIB height asks
    // 0xAARRGGBB, width x height; empty for a file that did not decode.
    std::vector<uint32_t> pixels;

    bool HasPixels() const { return !pixels.empty(); }
    // The index in pixels of (x, y) counted from the top-left corner.
    size_t Index(int x, int y) const {
        const int row = bottomUp ? height - 1 - y : y;
        return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    uint32_t& At(int x, int y) { return pixels[Index(x, y)]; }
};

// An icon: its file name and, when the file decoded, its pixels at the size
// it was loaded at (0xAARRGGBB, straight alpha, rows from the top).
struct IconRecord {
    std::wstring source;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct GdiTables {
    std::map<HGDIOBJ, LOGFONTW> fonts;
    std::map<HGDIOBJ, COLORREF> pens;
    std::map<HGDIOBJ, IconRecord> icons;
    std::map<HGDIOBJ, BitmapRecord> bitmaps;
    // Per device context (a window's or a memory one), the object last
    // selected of each kind.
    std::map<HDC, std::map<int, HGDIOBJ>> dcs;
    // Text backgrounds that differ from the default white.
    std::map<HDC, COLORREF> backgrounds;
};

// Lock held.
GdiTables& Tables();

// GDI objects and device contexts are identified by the address of a heap
// byte that lives as long as they do.
HGDIOBJ NewGdiTag();
void FreeGdiTag(void* tag);

// Object kinds, also the slots a device context keeps selections in.
enum GdiKind { kGdiNone, kGdiBrush, kGdiPen, kGdiFont, kGdiBitmap };
// Lock held.
GdiKind GdiKindOf(HGDIOBJ object);

// A new bitmap record under a new handle. Lock held.
HBITMAP AddBitmapLocked(BitmapRecord record);
