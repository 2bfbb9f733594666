/*
 * Tracks GDI objects in memory. Brushes live in Win().brushes and the other kinds in the GdiTables
 * maps, each keyed by the address of a fresh heap byte that serves as the handle. Every entry
 * point takes Win().lock before touching either table, and DeleteObject, DestroyIcon and ReleaseDC
 * free a tag only after erasing its entry. A device context records only the last object of each
 * kind selected into it and its text background colour. LoadImageW decodes BMP or ICO files into
 * pixels where it can.
 */
#include "win/gdi.h"

#include <fstream>
#include <map>

#include "win/controls.h"
#include "win/path.h"
#include "win/wide_text.h"
#include "bmp_ico_decoding.h"
#include "gdi_tables.h"
#include "win_state.h"

GdiTables& Tables() {
    // Created on first use and never freed.
    static GdiTables* tables = new GdiTables;
    return *tables;
}

// Each one-byte allocation gives a distinct non-null address until it is freed. The byte's value
// is never read.
HGDIOBJ NewGdiTag() { return new char(0); }
void FreeGdiTag(void* tag) { delete static_cast<char*>(tag); }

// Icons and device contexts are not looked up here, so DeleteObject refuses them and SelectObject
// cannot select them.
GdiKind GdiKindOf(HGDIOBJ object) {
    if (Win().brushes.count(object)) return kGdiBrush;
    if (Tables().pens.count(object)) return kGdiPen;
    if (Tables().fonts.count(object)) return kGdiFont;
    if (Tables().bitmaps.count(object)) return kGdiBitmap;
    return kGdiNone;
}

HBITMAP AddBitmapLocked(BitmapRecord record) {
    HGDIOBJ handle = NewGdiTag();
    Tables().bitmaps[handle] = std::move(record);
    return reinterpret_cast<HBITMAP>(handle);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    std::lock_guard<std::mutex> guard(Win().lock);
    HGDIOBJ handle = NewGdiTag();
    Win().brushes[handle] = colour;
    return reinterpret_cast<HBRUSH>(handle);
}

// Only the colour is kept; style and width are ignored.
HPEN CreatePen(int, int, COLORREF colour) {
    std::lock_guard<std::mutex> guard(Win().lock);
    HGDIOBJ handle = NewGdiTag();
    Tables().pens[handle] = colour;
    return reinterpret_cast<HPEN>(handle);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) return nullptr;
    std::lock_guard<std::mutex> guard(Win().lock);
    HGDIOBJ handle = NewGdiTag();
    Tables().fonts[handle] = *font;
    return reinterpret_cast<HFONT>(handle);
}

// Only fonts can be read back. Any other object, a null buffer or a size smaller than LOGFONTW
// returns 0.
int GetObjectW(HGDIOBJ object, int size, void* buffer) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Tables().fonts.find(object);
    if (it == Tables().fonts.end() || !buffer || size < static_cast<int>(sizeof(LOGFONTW)))
        return 0;
    *static_cast<LOGFONTW*>(buffer) = it->second;
    return sizeof(LOGFONTW);
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard<std::mutex> guard(Win().lock);
    switch (GdiKindOf(object)) {
        case kGdiBrush:
            Win().brushes.erase(object);
            break;
        case kGdiPen:
            Tables().pens.erase(object);
            break;
        case kGdiFont:
            Tables().fonts.erase(object);
            break;
        case kGdiBitmap:
            Tables().bitmaps.erase(object);
            break;
        case kGdiNone:
            return FALSE;
    }
    FreeGdiTag(object);
    return TRUE;
}

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int width, int height, UINT flags) {
    // Only icon or bitmap files loaded with LR_LOADFROMFILE are handled; every other request
    // returns nullptr.
    if (!name || !(flags & LR_LOADFROMFILE) || (type != IMAGE_ICON && type != IMAGE_BITMAP))
        return nullptr;
    const std::string native = NativePath(WinStandIn::WideToUtf8(name));
    std::ifstream in(native, std::ios::binary);
    // A missing, unopenable or empty file returns nullptr.
    if (!in || in.peek() == std::ifstream::traits_type::eof()) return nullptr;
    in.close();
    // A file that is there but does not decode still gives a handle, known
    // only by its name.
    DecodedImage decoded;
    // Only a successful decode is scaled to width by height. A failed one leaves decoded as it was
    // default-constructed.
    if (DecodeBmpOrIcoFile(native, width, decoded) == DecodeResult::Ok)
        decoded = ScaledImage(decoded, width, height);
    const std::wstring path(name);
    const size_t slash = path.find_last_of(L"\\/");
    // The source keeps only the file name, without its folder.
    std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::lock_guard<std::mutex> guard(Win().lock);
    if (type == IMAGE_BITMAP) {
        BitmapRecord record;
        record.source = std::move(file);
        record.width = decoded.width;
        record.height = decoded.height;
        record.pixels = std::move(decoded.pixels);
        return AddBitmapLocked(std::move(record));
    }
    HGDIOBJ handle = NewGdiTag();
    Tables().icons[handle] = IconRecord{std::move(file), decoded.width, decoded.height,
                                        std::move(decoded.pixels)};
    return handle;
}

BOOL DestroyIcon(HICON icon) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!Tables().icons.erase(icon)) return FALSE;
    FreeGdiTag(icon);
    return TRUE;
}

HDC GetDC(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (window && !FindWindowRecord(window)) return nullptr;
    HDC dc = reinterpret_cast<HDC>(NewGdiTag());
    // operator[] inserts an empty selection map, and that entry is what marks the DC as live.
    Tables().dcs[dc];
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!Tables().dcs.erase(dc)) return 0;
    // The background entry is erased with the DC, so a new DC that reuses the freed address starts
    // from white.
    Tables().backgrounds.erase(dc);
    FreeGdiTag(dc);
    return 1;
}

int GetDeviceCaps(HDC dc, int index) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!Tables().dcs.count(dc)) return 0;
    // Only the two logical-pixel indices are answered; every other index gives 0.
    return index == LOGPIXELSX || index == LOGPIXELSY ? Win().pixelsPerInch : 0;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!Tables().dcs.count(dc)) return CLR_INVALID;
    // emplace inserts white only when no entry exists. So the first SetBkColor on a DC returns
    // RGB(255, 255, 255).
    auto it = Tables().backgrounds.emplace(dc, RGB(255, 255, 255)).first;
    const COLORREF previous = it->second;
    it->second = colour;
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!Tables().dcs.count(dc)) return CLR_INVALID;
    auto it = Tables().backgrounds.find(dc);
    return it == Tables().backgrounds.end() ? RGB(255, 255, 255) : it->second;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Tables().dcs.find(dc);
    const GdiKind kind = GdiKindOf(object);
    if (it == Tables().dcs.end() || kind == kGdiNone) return nullptr;
    // Slots are indexed by kind, so selecting a pen replaces only the previous pen. The map
    // value-initialises a new slot, so the first selection of a kind returns nullptr.
    HGDIOBJ& slot = it->second[kind];
    HGDIOBJ previous = slot;
    slot = object;
    return previous;
}

namespace WinStandIn {

size_t LiveGdiObjects() {
    std::lock_guard<std::mutex> guard(Win().lock);
    // Device contexts are counted too, so a GetDC without ReleaseDC shows up here.
    return Win().brushes.size() + Tables().pens.size() + Tables().fonts.size() +
           Tables().icons.size() + Tables().bitmaps.size() + Tables().dcs.size();
}

std::wstring ImageSource(HANDLE image) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto icon = Tables().icons.find(image);
    if (icon != Tables().icons.end()) return icon->second.source;
    auto bitmap = Tables().bitmaps.find(image);
    if (bitmap != Tables().bitmaps.end()) return bitmap->second.source;
    return {};
}

bool IconPixels(HANDLE icon, int& width, int& height, std::vector<uint32_t>& pixels) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Tables().icons.find(icon);
    if (it == Tables().icons.end() || it->second.pixels.empty()) return false;
    width = it->second.width;
    height = it->second.height;
    pixels = it->second.pixels;
    return true;
}

bool StaticColours(HWND control, COLORREF& textBackground, COLORREF& brush) {
    HWND parent = GetParent(control);
    if (!parent) return false;
    HDC dc = GetDC(control);
    if (!dc) return false;
    // The parent answers with a brush handle and may set the text background on this temporary DC
    // first.
    const LRESULT answer = SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control));
    // The background is read before the DC is released, and textBackground is written even when
    // the function later returns false.
    textBackground = GetBkColor(dc);
    ReleaseDC(control, dc);
    HBRUSH given = reinterpret_cast<HBRUSH>(answer);
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        // The lock is dropped before BrushColour, which takes it again. A handle that is not a
        // known brush returns false.
        if (!Win().brushes.count(given)) return false;
    }
    brush = BrushColour(given);
    return true;
}

COLORREF BrushColour(HBRUSH brush) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Win().brushes.find(brush);
    // An unknown brush gives 0, the same value as black, which is why StaticColours checks
    // Win().brushes before calling this.
    return it == Win().brushes.end() ? 0 : it->second;
}

}  // namespace WinStandIn
