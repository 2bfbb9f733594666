// Conversions between 8-bit code pages and wide text. Only UTF-8 (CP_UTF8) is
// known here; wide text holds one Unicode scalar value per character.
#pragma once

#include "win/types.h"

constexpr UINT CP_UTF8 = 65001;

// Decodes count bytes of text (-1: up to and with its terminating NUL).
// Each ill-formed sequence (an overlong form, an encoded surrogate, a value
// past U+10FFFF, a stray or missing continuation byte) becomes one U+FFFD
// per maximal invalid subsequence. With capacity 0 returns the length the
// result needs; otherwise writes at most capacity characters and returns how
// many, 0 when they do not fit. 0 also for another code page, flags other
// than 0, or no text.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, LPWSTR wide,
                        int capacity);

// Encodes count characters (-1: up to and with the terminator) as UTF-8. A
// surrogate pair is the character it encodes; any other character that is
// no scalar value becomes U+FFFD. Capacity, result and failures as above;
// defaultChar and usedDefault must be null for UTF-8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int count, char* text,
                        int capacity, const char* defaultChar, BOOL* usedDefault);
