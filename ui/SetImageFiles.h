// The images of model sets: decoded from their files with GDI+, with the
// configuration's generic image in place of one that does not decode.
#pragma once

#include <string>

#include "win_api.h"

namespace Cobblane {

// A GDI bitmap of the image file at path flattened onto background; when
// that file does not decode, of the fallback file instead. Null when neither
// decodes (an empty path never does).
HBITMAP LoadSetImage(const std::wstring& path, const std::wstring& fallback, COLORREF background);

// A size x size DIB section copy of a bitmap; null for a null bitmap.
HBITMAP ScaledCopy(HBITMAP bitmap, int size);

}  // namespace Cobblane
