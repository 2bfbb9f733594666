// List boxes ("ListBox"): lines of text added in order. Selection is not
// kept (the product's list boxes allow none).
#pragma once

#include "win/types.h"
#include "win/window.h"

#define WC_LISTBOXW L"ListBox"

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_NOSEL = 0x4000;

constexpr LRESULT LB_ERR = -1;
// lParam: the text; returns its index.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
// wParam: the index, lParam: a buffer of LB_GETTEXTLEN + 1 characters; returns the length.
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
