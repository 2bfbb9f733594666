// Fixed-width Windows types: the same widths on every build.
#pragma once

#include <cstdint>

using DWORD = uint32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using ATOM = uint16_t;
using LONG = int32_t;
using WCHAR = wchar_t;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
using LPVOID = void*;
using COLORREF = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;

// Handles are distinct opaque pointer types, as the compiler sees them there.
#define COBBLANE_DECLARE_HANDLE(name) \
    struct name##__;                  \
    using name = name##__*
// Each handle is a pointer to its own incomplete struct, so passing an HWND where an HDC is wanted
// fails to compile; HGDIOBJ and HANDLE below are void* and take any of them.
COBBLANE_DECLARE_HANDLE(HINSTANCE);
COBBLANE_DECLARE_HANDLE(HWND);
COBBLANE_DECLARE_HANDLE(HBRUSH);
COBBLANE_DECLARE_HANDLE(HICON);
COBBLANE_DECLARE_HANDLE(HCURSOR);
COBBLANE_DECLARE_HANDLE(HMENU);
COBBLANE_DECLARE_HANDLE(HFONT);
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;
using HANDLE = void*;
COBBLANE_DECLARE_HANDLE(HDC);
COBBLANE_DECLARE_HANDLE(HPEN);
COBBLANE_DECLARE_HANDLE(HBITMAP);

#define WINAPI
#define CALLBACK

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Red goes in the low byte, then green, then blue: RGB(0x12, 0x34, 0x56) gives 0x00563412, the
// layout Color::SetFromCOLORREF unpacks.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

// The halves of a message parameter: for 0x00050003, LOWORD is 3 and HIWORD is 5; bits above 31
// are ignored.
constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// The inverse of LOWORD and HIWORD: MAKEWPARAM(3, 5) gives 0x00050003.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Built in a DWORD, so where LPARAM is wider than 32 bits a high word of 0x8000 or more still
// gives a positive value.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Fails the build if any of these widths differ.
static_assert(sizeof(DWORD) == 4 && sizeof(ULONG) == 4 && sizeof(UINT) == 4, "fixed widths");
