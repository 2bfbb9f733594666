// Bitmaps in memory: DIB sections whose pixels the caller writes, memory
// device contexts, stretching one bitmap into another and scaled copies.
// Pixels are 32 bits, 0xAARRGGBB (bytes blue, green, red, alpha); a bitmap
// LoadImageW could not decode has no pixels here.
#pragma once

#include "win/gdi.h"
#include "win/types.h"

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: rows from the bottom up; negative: from the top down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A bitmap of the header's size whose pixel memory (zeroed) *bits points to
// until the bitmap is deleted. Only 32-bit BI_RGB sections; null (and *bits
// null) for any other format or a size that is not positive.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// A device context in memory for SelectObject and StretchBlt; DeleteDC frees it.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Copies the source rectangle of the bitmap selected into source onto the
// destination rectangle of the bitmap selected into destination, scaling by
// nearest pixels and leaving out what falls outside either bitmap. SRCCOPY
// and positive sizes only (no mirroring); FALSE when either context has no
// bitmap with pixels selected.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);

// A new bitmap of width x height (0 keeps the source's size) scaled from a
// bitmap's pixels; with LR_CREATEDIBSECTION it is a DIB section. The copy
// keeps the source's file name. Null for anything but a bitmap with pixels.
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);
