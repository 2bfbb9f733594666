// The common open and save file dialogs.
#pragma once

#include "win/types.h"

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of a description and a pattern, each null-terminated, ended by an
    // empty string.
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    // The filter shown first, from 1; 0 takes the first.
    DWORD nFilterIndex;
    // In: the name first offered (may be empty). Out: the chosen path.
    LPWSTR lpstrFile;
    // The buffer's size in characters, its terminator included.
    DWORD nMaxFile;
    // Out, when set: the chosen file's name without its folder.
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    // Out: where the name and the extension start in lpstrFile (the
    // extension's offset is that of the terminator when there is none).
    WORD nFileOffset;
    WORD nFileExtension;
    // Appended, after a dot, to a chosen name that has no extension.
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};

constexpr DWORD OFN_READONLY = 0x00000001;
// Saving over an existing file asks the user first.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
// lpfnHook receives the dialog's messages.
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
// The folder, or the file itself, must exist before the user can confirm.
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The reasons CommDlgExtendedError gives; 0 after a cancel.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
// The chosen path does not fit lpstrFile; its first character then holds the
// size needed, terminator included.
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE when the user chose a file; FALSE when they cancelled or the call
// failed (CommDlgExtendedError tells which). The calling thread waits while
// the dialog is open.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
// The reason the calling thread's last file dialog returned FALSE.
DWORD CommDlgExtendedError();
