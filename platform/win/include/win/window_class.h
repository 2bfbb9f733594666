// Window classes and the default window procedure.
#pragma once

#include "win/types.h"

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// The class's atom, or 0 when the name is missing, the size field is wrong or
// the module already has a class of that name.
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
// Frees the class's background brush with it.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE module);
BOOL GetClassInfoExW(HINSTANCE module, LPCWSTR className, WNDCLASSEXW* wc);

LRESULT CALLBACK DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
