// The system's side of the Windows stand-in: what the loader registers and
// what tests read back. Plug-in code never includes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace WinStandIn {

// A module handle for a loaded library, with the string table, dialog
// templates and cursors of its resource script (an empty path names none; a
// script that cannot be read gives none).
HINSTANCE RegisterModule(const std::string& name, const std::string& resourceScript);
// Why the module's resource script, or a cursor file it names, could not be
// read; empty when everything it names was read.
std::vector<std::string> ResourceProblems(HINSTANCE module);
void UnregisterModule(HINSTANCE module);
bool ThreadLibraryCallsDisabled(HINSTANCE module);

// A cursor image: its size, the hot spot in pixels from the top left, and
// its pixels (0xAARRGGBB, straight alpha, rows from the top).
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};
// The module's cursor resource id at the system cursor size; false when the
// module is not registered, has no such cursor, or its cursor file is
// damaged (the image is then left alone).
bool LoadCursorResource(HINSTANCE module, UINT id, CursorImage& image);

struct MessageBoxRecord {
    HWND owner;
    std::wstring caption;
    std::wstring text;
    UINT flags;
};
// Every message box shown since the event log's last reset, in order.
std::vector<MessageBoxRecord> MessageBoxes();
// The answer of the next message box the scripted user leaves alone
// (otherwise IDOK, or IDYES for a yes/no box).
void QueueMessageBoxAnswer(int answer);

// The registered window class names of a module, in registration order.
std::vector<std::wstring> WindowClasses(HINSTANCE module);
size_t LiveGdiObjects();
// The file name (without folder) an image was loaded from; empty for a
// handle that is not a live image.
std::wstring ImageSource(HANDLE image);
COLORREF BrushColour(HBRUSH brush);
// The colours a static control would paint with: its parent's answer to
// WM_CTLCOLORSTATIC (the brush) and the text background the parent set on
// the device context. False when the parent gives no live brush.
bool StaticColours(HWND control, COLORREF& textBackground, COLORREF& brush);
// A bitmap's size and pixels (0xAARRGGBB, rows from the top); false for a
// handle that is not a live bitmap with pixels (one whose file did not
// decode has none).
bool BitmapPixels(HANDLE bitmap, int& width, int& height, std::vector<uint32_t>& pixels);
// An icon's size and pixels at the size it was loaded at (0xAARRGGBB with
// straight alpha, 0 transparent; rows from the top). False, leaving the
// arguments alone, for a handle that is not a live icon or one whose file
// did not decode. Reads only.
bool IconPixels(HANDLE icon, int& width, int& height, std::vector<uint32_t>& pixels);
bool BitmapSize(HANDLE bitmap, int& width, int& height);

}  // namespace WinStandIn
