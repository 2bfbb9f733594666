// GDI objects.
#pragma once

#include "win/types.h"

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr int PS_SOLID = 0;

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// For a font: copies its LOGFONTW when size allows; returns the bytes copied, 0 otherwise.
int GetObjectW(HGDIOBJ object, int size, void* buffer);

// Images from files (LR_LOADFROMFILE only): an icon or bitmap (type
// IMAGE_ICON or IMAGE_BITMAP) decoded from a BMP or ICO file, told apart by
// content, and scaled by nearest pixels to the asked size (0 keeps the
// file's side; an icon file gives its image nearest the asked width). Null
// when the file cannot be read or is empty; a file that does not decode
// gives an image with no pixels. Icons go with DestroyIcon, bitmaps with
// DeleteObject; live ones count as GDI objects.
constexpr UINT LR_LOADFROMFILE = 0x0010;
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);
BOOL DestroyIcon(HICON icon);

// Device contexts of windows (the screen's for null). Each GetDC needs its
// ReleaseDC; live ones count as GDI objects left behind.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// LOGPIXELSX and LOGPIXELSY give the screen's pixels per inch (96 unless a
// test sets another).
int GetDeviceCaps(HDC dc, int index);
// The background colour behind text drawn on the device context; white
// until set. SetBkColor returns the colour before, CLR_INVALID for a handle
// that is not a live device context.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
// Returns the object selected before (null the first time).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for a handle that is not a live GDI object (a device context is not one).
BOOL DeleteObject(HGDIOBJ object);
