#include "PanelPicture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BitmapFont.h"
#include "host/host_ui.h"
#include "win/win_system.h"
#include "win/window_table.h"

namespace Picture {

namespace {

// Menu accelerators: "&x" shows x, "&&" shows &.
std::wstring ShownText(const std::wstring& text) {
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // An '&' followed by a character is dropped and that character kept, so "&&" yields "&"
        // and "a&b" yields "ab". A trailing '&' stays.
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

struct Box {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // The y at which a glyph row sits centred: a 20-high box at top 10 gives 10 + (20 - 7) / 2 =
    // 16.
    int MiddleY() const { return top + (Height() - kGlyphHeight) / 2; }
};

// The light edge goes on top and left and the dark edge on bottom and right. The dark edges are
// painted last, so they take the shared corners.
void Raised(Image& image, const Box& b) {
    image.FillRect(b.left, b.top, b.right, b.bottom, kPanelFace);
    image.FillRect(b.left, b.top, b.right, b.top + 1, kLightEdge);
    image.FillRect(b.left, b.top, b.left + 1, b.bottom, kLightEdge);
    image.FillRect(b.left, b.bottom - 1, b.right, b.bottom, kDarkEdge);
    image.FillRect(b.right - 1, b.top, b.right, b.bottom, kDarkEdge);
}

// The reverse of Raised: shadow on top and left, light on bottom and right, with the light edges
// taking the shared corners.
void Sunken(Image& image, const Box& b, Rgb inside) {
    image.FillRect(b.left, b.top, b.right, b.bottom, inside);
    image.FillRect(b.left, b.top, b.right, b.top + 1, kShadowEdge);
    image.FillRect(b.left, b.top, b.left + 1, b.bottom, kShadowEdge);
    image.FillRect(b.left, b.bottom - 1, b.right, b.bottom, kLightEdge);
    image.FillRect(b.right - 1, b.top, b.right, b.bottom, kLightEdge);
}

// A small triangle pointing up (or down) centred in b.
void Arrow(Image& image, const Box& b, bool up, Rgb colour) {
    // Rows widen by one pixel on each side, giving widths 1, 3 and 5. For up the widest row is
    // lowest, for down it is highest.
    const int cx = b.left + b.Width() / 2, cy = b.top + b.Height() / 2;
    for (int row = 0; row < 3; ++row) {
        const int y = up ? cy - 1 + row : cy + 1 - row;
        image.FillRect(cx - row, y, cx + row + 1, y + 1, colour);
    }
}

void CentredText(Image& image, const Box& b, const std::wstring& text, Rgb colour) {
    // Text wider than the box starts at its left edge, and DrawText cuts it at the right.
    const int x = b.left + std::max(0, (b.Width() - TextWidth(text)) / 2);
    DrawText(image, x, b.MiddleY(), text, colour, b.right);
}

void DrawButton(Image& image, const WinStandIn::WindowState& s, const Box& b, Rgb text) {
    const DWORD type = s.style & BS_TYPEMASK;
    const std::wstring label = ShownText(s.text);
    switch (type) {
        case BS_GROUPBOX: {
            // The frame's top runs through the middle of the label's line. A second, light frame
            // offset one pixel right and down lies beside the shadow one.
            const int top = b.top + kGlyphHeight / 2;
            image.FrameRect(b.left, top, b.right, b.bottom, kShadowEdge);
            image.FrameRect(b.left + 1, top + 1, b.right + 1, b.bottom + 1, kLightEdge);
            if (!label.empty()) {
                // A panel-coloured band from 6 to 10 plus the label's width covers the frame
                // behind the label. Text drawn at 8 keeps 2 pixels of gap on each side.
                image.FillRect(b.left + 6, b.top, b.left + 10 + TextWidth(label), b.top + kGlyphHeight + 1,
                               kPanelFace);
                DrawText(image, b.left + 8, b.top, label, text, b.right);
            }
            return;
        }
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
            // An 11-pixel square centred vertically at the control's left. A 15-high control at
            // top 0 puts it on rows 2 to 12.
            const Box mark{b.left, b.top + (b.Height() - 11) / 2, b.left + 11,
                           b.top + (b.Height() - 11) / 2 + 11};
            Sunken(image, mark, kFieldBack);
            if (radio) {
                // Round the box's corners off to the panel.
                for (int corner = 0; corner < 4; ++corner) {
                    // Bit 0 of corner picks the right side and bit 1 the bottom, so 0 to 3 visit
                    // each corner once.
                    const int x = corner & 1 ? mark.right - 1 : mark.left;
                    const int y = corner & 2 ? mark.bottom - 1 : mark.top;
                    image.Set(x, y, kPanelFace);
                }
            }
            if (s.check == BST_CHECKED) {
                if (radio) {
                    // A 3 by 3 dot in the box's middle, covering pixels 4 to 6 of 11.
                    image.FillRect(mark.left + 4, mark.top + 4, mark.left + 7, mark.top + 7, text);
                } else {
                    // A tick from the left middle down, then up to the right.
                    for (int i = 0; i < 3; ++i) image.FillRect(mark.left + 2 + i, mark.top + 4 + i, mark.left + 3 + i, mark.top + 6 + i, text);
                    // The rising stroke is four 1 by 2 steps from column 5 to 8, each one row
                    // higher, starting just past the falling stroke's last column.
                    for (int i = 0; i < 4; ++i) image.FillRect(mark.left + 5 + i, mark.top + 5 - i, mark.left + 6 + i, mark.top + 7 - i, text);
                }
            }
            DrawText(image, mark.right + 4, b.MiddleY(), label, text, b.right);
            return;
        }
        default:
            Raised(image, b);
            // A default button gets a dark frame drawn over its raised edges.
            if (type == BS_DEFPUSHBUTTON) image.FrameRect(b.left, b.top, b.right, b.bottom, kPanelText);
            // With an image the label is left out; DrawControlImage paints the image later from
            // Draw.
            if (!s.image) CentredText(image, b, label, text);
            return;
    }
}

// A static: text aligned as its style says.
void DrawStatic(Image& image, const WinStandIn::WindowState& s, const Box& b, Rgb text) {
    const std::wstring label = ShownText(s.text);
    // Only SS_CENTER and SS_RIGHT move the text; any other value of the low two bits leaves it at
    // the left edge.
    const DWORD align = s.style & 0x3;
    int x = b.left;
    if (align == SS_CENTER) x = b.left + std::max(0, (b.Width() - TextWidth(label)) / 2);
    // Right-aligned text too wide for the box starts at the box's left edge, not before it.
    if (align == SS_RIGHT) x = std::max(b.left, b.right - TextWidth(label));
    DrawText(image, x, b.top + 1, label, text, b.right);
}

// An image whose pixels cannot be read (a file that did not decode, a handle
// no longer live), drawn as a tile with the file's name.
void DrawImageTile(Image& image, HANDLE shown, const Box& b) {
    const Box tile{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    image.FillRect(tile.left, tile.top, tile.right, tile.bottom, kMissingImage);
    image.FrameRect(tile.left, tile.top, tile.right, tile.bottom, kShadowEdge);
    std::wstring name = WinStandIn::ImageSource(shown);
    const size_t dot = name.rfind(L'.');
    // The extension is cut at the last dot unless the name starts with that dot, so "icon.bmp"
    // shows as "icon".
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    DrawText(image, tile.left + 2, tile.MiddleY(), name, kDarkEdge, tile.right - 1);
}

Rgb FromColorRef(COLORREF colour) {
    // COLORREF holds red in the low byte: 0x00FF8040 becomes r 0x40, g 0x80, b 0xFF.
    return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
            static_cast<uint8_t>((colour >> 16) & 0xFF)};
}

uint8_t Blend(uint32_t over, uint32_t under, uint32_t alpha) {
    // Alpha-weighted mix, rounded to nearest by adding 127 before dividing. Over 255, under 0 and
    // alpha 128 give (32640 + 127) / 255 = 128. Alpha 255 returns over unchanged.
    return static_cast<uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

// The colour of the background brush of the window's class; the panel's
// face for a class without one.
Rgb ClassBackground(HWND window, const std::wstring& className) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class lookup needs the module that registered the class, which is read from the window.
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    if (!GetClassInfoExW(module, className.c_str(), &wc) || !wc.hbrBackground) return kPanelFace;
    return FromColorRef(WinStandIn::BrushColour(wc.hbrBackground));
}

// The pixels of an image a control shows; an icon's carry its alpha.
struct ImagePixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    bool icon = false;
};

// False where the pixels cannot be read: a file that did not decode, a handle
// that is not a live image.
bool ReadImagePixels(HANDLE shown, ImagePixels& image) {
    // Icons are tried first, and only an icon marks its pixels as carrying alpha.
    image.icon = WinStandIn::IconPixels(shown, image.width, image.height, image.argb);
    return image.icon || WinStandIn::BitmapPixels(shown, image.width, image.height, image.argb);
}

// The pixels at their own size with the top-left at (x, y), clipped to clip.
// An icon lays them over what is there by their alpha; a control shows a
// bitmap whole, whatever its alpha bytes hold.
void PaintPixels(Image& image, const ImagePixels& shown, int x, int y, const Box& clip) {
    for (int j = 0; j < shown.height; ++j) {
        const int py = y + j;
        if (py < clip.top || py >= clip.bottom) continue;
        for (int i = 0; i < shown.width; ++i) {
            const int px = x + i;
            if (px < clip.left || px >= clip.right) continue;
            // Pixels are stored row by row, width to a row, each read as 0xAARRGGBB by the shifts
            // below.
            const uint32_t p = shown.argb[static_cast<size_t>(j) * static_cast<size_t>(shown.width) +
                                          static_cast<size_t>(i)];
            // A bitmap counts as fully opaque, so Blend returns its colour unchanged.
            const uint32_t alpha = shown.icon ? p >> 24 : 255;
            const Rgb under = image.At(px, py);
            image.Set(px, py, {Blend((p >> 16) & 0xFF, under.r, alpha), Blend((p >> 8) & 0xFF, under.g, alpha),
                               Blend(p & 0xFF, under.b, alpha)});
        }
    }
}

// The image a button or static shows: a button centres it inside its edges;
// a static paints its background with the brush its parent answers
// WM_CTLCOLORSTATIC with (the panel's face without one), then the image from
// its top-left corner. An image whose pixels cannot be read is a tile.
void DrawControlImage(Image& image, HWND window, const WinStandIn::WindowState& s, const Box& b) {
    ImagePixels shown;
    if (!ReadImagePixels(s.image, shown)) {
        DrawImageTile(image, s.image, b);
        return;
    }
    if (s.className == L"Button") {
        const Box inside{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
        // A button centres the image and clips it one pixel inside its edges. An image larger than
        // the button starts left of or above it and is cut.
        PaintPixels(image, shown, b.left + (b.Width() - shown.width) / 2, b.top + (b.Height() - shown.height) / 2,
                    inside);
        return;
    }
    COLORREF textBackground = 0, brush = 0;
    const Rgb background =
        WinStandIn::StaticColours(window, textBackground, brush) ? FromColorRef(brush) : kPanelFace;
    image.FillRect(b.left, b.top, b.right, b.bottom, background);
    PaintPixels(image, shown, b.left, b.top, b);
}

// What a combo box's field shows: its selected item, else its own text.
std::wstring ComboText(HWND combo, const std::wstring& own) {
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // With no selection, CB_GETCURSEL answers a negative value, and CB_GETLBTEXTLEN does the same
    // for a bad index. Either way the window's own text is shown.
    if (selected < 0) return own;
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length < 0) return own;
    // One extra character leaves room for the terminator CB_GETLBTEXT writes; the resize below
    // trims it.
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    return item;
}

// A list box's items, one a row from the first, as many as fit inside its
// edges; tab stops show as spaces.
void DrawListItems(Image& image, const std::vector<std::wstring>& items, const Box& b, Rgb colour) {
    int y = b.top + 3;
    for (std::wstring item : items) {
        // Stops at the first row whose glyphs would reach into the bottom 2 pixels; later items
        // are not drawn.
        if (y + kGlyphHeight > b.bottom - 2) break;
        std::replace(item.begin(), item.end(), L'\t', L' ');
        DrawText(image, b.left + 3, y, item, colour, b.right - 2);
        y += kListRowHeight;
    }
}

// A 12-pixel bar at the box's right edge, with 12-high arrow buttons at each end. The thumb takes
// track * page / range of the track, at least 8 pixels, and sits at position's share of the
// travel. With track 100, range 0..99, page 10 and position 45, the thumb is 10 pixels and its top
// is up.bottom + 90 * 45 / 90 = up.bottom + 45.
void DrawScrollBar(Image& image, const WinStandIn::WindowState& s, const Box& b) {
    const Box bar{b.right - 12, b.top, b.right, b.bottom};
    image.FillRect(bar.left, bar.top, bar.right, bar.bottom, {232, 230, 226});
    const Box up{bar.left, bar.top, bar.right, bar.top + 12};
    const Box down{bar.left, bar.bottom - 12, bar.right, bar.bottom};
    Raised(image, up);
    Raised(image, down);
    Arrow(image, up, true, kPanelText);
    Arrow(image, down, false, kPanelText);
    const int track = bar.Height() - 24;
    // long long keeps max - min + 1 from overflowing int at the extremes.
    const long long range = static_cast<long long>(s.scrollMax) - s.scrollMin + 1;
    if (track <= 0 || range <= 0) return;
    const long long page = std::clamp<long long>(s.scrollPage, 1, range);
    const int thumb = std::max(8, static_cast<int>(track * page / range));
    // At least 1, so a page covering the whole range does not divide by zero; the thumb then sits
    // at the top.
    const long long travel = std::max<long long>(range - page, 1);
    const long long at = std::clamp<long long>(static_cast<long long>(s.scrollPosition) - s.scrollMin, 0, travel);
    const int top = up.bottom + static_cast<int>((track - thumb) * at / travel);
    Raised(image, {bar.left, top, bar.right, top + thumb});
}

void Draw(Image& image, HWND window, int dx, int dy) {
    WinStandIn::WindowState s;
    // A hidden window's children are skipped too, since they are drawn only from here.
    if (!WinStandIn::ReadWindow(window, s) || !s.visible) return;
    // dx and dy move screen rectangles into picture coordinates.
    const Box b{s.rect.left + dx, s.rect.top + dy, s.rect.right + dx, s.rect.bottom + dy};
    const Rgb text = s.enabled ? kPanelText : kDisabledText;
    const std::wstring& cls = s.className;
    if (cls == L"Button") {
        DrawButton(image, s, b, text);
    } else if (cls == L"Static") {
        if (!s.image) DrawStatic(image, s, b, text);
    } else if (cls == L"Edit" || cls == L"CustEdit") {
        Sunken(image, b, s.enabled ? kFieldBack : kPanelFace);
        DrawText(image, b.left + 3, b.MiddleY(), s.text, text, b.right - 2);
    } else if (cls == L"ComboBox") {
        // The field is at most 14 pixels high whatever the window's height, and no list is drawn
        // below it.
        const Box field{b.left, b.top, b.right, std::min(b.bottom, b.top + 14)};
        Sunken(image, field, s.enabled ? kFieldBack : kPanelFace);
        const Box drop{field.right - 13, field.top + 1, field.right - 1, field.bottom - 1};
        Raised(image, drop);
        Arrow(image, drop, false, text);
        // The text is clipped before the drop button.
        DrawText(image, field.left + 3, field.MiddleY(), ComboText(window, s.text), text,
                 drop.left - 1);
    } else if (cls == L"ListBox") {
        Sunken(image, b, kFieldBack);
        DrawListItems(image, s.items, b, text);
    } else if (cls == L"msctls_progress32") {
        Sunken(image, b, kFieldBack);
        const long long span = static_cast<long long>(s.rangeMax) - s.rangeMin;
        if (span > 0) {
            // The position is clamped into the range and scaled to the inner width. With range
            // 0..100, position 25 and a 104-wide bar, 100 * 25 / 100 = 25 pixels are filled.
            const long long done = std::clamp<long long>(static_cast<long long>(s.position) - s.rangeMin, 0, span);
            const int inner = std::max(0, b.Width() - 4);
            image.FillRect(b.left + 2, b.top + 2, b.left + 2 + static_cast<int>(inner * done / span), b.bottom - 2,
                           kFill);
        }
    } else if (cls == L"SpinnerControl") {
        const Box up{b.left, b.top, b.right, b.top + b.Height() / 2};
        const Box down{b.left, up.bottom, b.right, b.bottom};
        Raised(image, up);
        Raised(image, down);
        Arrow(image, up, true, text);
        Arrow(image, down, false, text);
    } else if (cls == L"SliderControl") {
        const int mid = b.top + b.Height() / 2;
        Sunken(image, {b.left + 2, mid - 2, b.right - 2, mid + 2}, kFieldBack);
    } else if (cls == L"CustStatus") {
        Sunken(image, b, kPanelFace);
        DrawText(image, b.left + 3, b.MiddleY(), s.text, text, b.right - 2);
    } else {
        // Dialogs, the panel and windows that paint themselves: the panel's
        // face, or what erasing paints for a class with a background brush,
        // and for the latter their text, which is what a user reads.
        image.FillRect(b.left, b.top, b.right, b.bottom, ClassBackground(window, cls));
        // Only a window whose templateId is 0 draws its text here.
        if (s.templateId == 0)
            DrawText(image, b.left + 2, b.MiddleY(), ShownText(s.text), text, b.right);
    }
    // The image goes over the control's own drawing and under its children.
    if (s.image) DrawControlImage(image, window, s, b);
    for (HWND child : s.children) Draw(image, child, dx, dy);
    // The scroll bar is drawn after the children, so they cannot paint over it.
    if (s.verticalScroll) DrawScrollBar(image, s, b);
}

}  // namespace

void DrawWindowTree(Image& image, HWND root, int x, int y) {
    WinStandIn::WindowState s;
    if (!WinStandIn::ReadWindow(root, s)) return;
    // The offset maps the root's screen top-left to (x, y), and every descendant keeps its screen
    // position relative to the root.
    Draw(image, root, x - s.rect.left, y - s.rect.top);
}

Image DrawCommandPanel() {
    const std::vector<HostApp::RollupPage> pages = HostApp::RollupPages();
    if (pages.empty()) return Image();
    int width = 0, height = 0;
    // The first pass sizes the picture. Width is the widest page. Height adds a title bar and a
    // 4-pixel gap for each page, plus the page's height and 4 more when the page is open.
    std::vector<WinStandIn::WindowState> states(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        WinStandIn::ReadWindow(pages[i].page, states[i]);
        width = std::max<int>(width, states[i].rect.right - states[i].rect.left);
        height += kTitleBarHeight + 4;
        if (!pages[i].closed) height += states[i].rect.bottom - states[i].rect.top + 4;
    }
    // At least 1, so even zero-width pages still make a picture.
    width = std::max(width, 1);
    // 8 extra columns give a 4-pixel margin on each side, and 4 extra rows give the top margin.
    Image image(width + 8, height + 4, kPanelFace);
    int y = 4;
    for (size_t i = 0; i < pages.size(); ++i) {
        const Box bar{4, y, 4 + width, y + kTitleBarHeight};
        Raised(image, bar);
        image.FillRect(bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1, kTitleBar);
        // A "+ " or "- " prefix shows whether the page is closed or open.
        CentredText(image, bar, (pages[i].closed ? L"+ " : L"- ") + pages[i].title, kPanelText);
        y = bar.bottom + 4;
        if (pages[i].closed) continue;
        // An open page's tree is drawn with its top-left at (4, y), just below its bar.
        DrawWindowTree(image, pages[i].page, 4, y);
        y += states[i].rect.bottom - states[i].rect.top + 4;
    }
    return image;
}

}  // namespace Picture
