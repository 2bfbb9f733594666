#include "WindowDump.h"

#include <cstdio>
#include <sstream>

#include "host/host_ui.h"
#include "host/slider_ui.h"
#include "win/wide_text.h"
#include "win/win_system.h"
#include "win/window_table.h"
#include "win_api.h"

namespace Driver {

namespace {

// Quotes, backslashes and line feeds escaped, so one window stays one line.
std::string Utf8(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        // The backslash is escaped as well, so an escaped quote or \n in the output cannot be
        // confused with the same characters in the text. A carriage return passes through
        // unchanged.
        if (c == L'"' || c == L'\\') {
            escaped += L'\\';
            escaped += c;
        } else if (c == L'\n') {
            escaped += L"\\n";
        } else {
            escaped += c;
        }
    }
    return WinStandIn::WideToUtf8(escaped);
}

// A colour as #rrggbb.
std::string Hex(COLORREF colour) {
    char text[8];
    // COLORREF keeps red in the low byte, green in the next and blue in the third, so the bytes
    // are printed low to high: 0x00FF8040 prints as #4080ff.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

void Dump(HWND window, const POINT& origin, int depth, std::ostringstream& out) {
    WinStandIn::WindowState s;
    if (!WinStandIn::ReadWindow(window, s)) return;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << Utf8(s.className);
    if (s.style & WS_CHILD) out << " id " << s.id;
    out << " \"" << Utf8(s.text) << "\" at " << s.rect.left - origin.x << ","
        << s.rect.top - origin.y << " size " << s.rect.right - s.rect.left << "x"
        << s.rect.bottom - s.rect.top << (s.enabled ? " enabled" : " disabled")
        << (s.visible ? " visible" : " hidden");
    if (s.className == L"Button") {
        const DWORD type = s.style & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON) out << " default";
        // Push buttons, default push buttons and group boxes have no check state; every other
        // button type prints checked or unchecked.
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX)
            out << (s.check == BST_CHECKED ? " checked" : " unchecked");
    }
    if (s.image) {
        out << " image \"" << Utf8(WinStandIn::ImageSource(s.image)) << "\"";
        int width = 0, height = 0;
        if (WinStandIn::BitmapSize(s.image, width, height)) out << " " << width << "x" << height;
    }
    LOGFONTW font{};
    // Any weight from FW_BOLD up counts as bold. A window without a font, or one GetObjectW cannot
    // read, adds nothing.
    if (s.font && GetObjectW(s.font, sizeof(font), &font) && font.lfWeight >= FW_BOLD)
        out << " bold";
    if (s.className == L"ComboBox") {
        out << " items (";
        for (size_t i = 0; i < s.items.size(); ++i)
            out << (i ? " \"" : "\"") << Utf8(s.items[i]) << "\"";
        out << ") sel ";
        if (s.selection < 0)
            out << "none";
        else
            out << s.selection;
    }
    COLORREF textBackground = 0, brush = 0;
    // The colour part appears only when StaticColours succeeds for this static.
    if (s.className == L"Static" && WinStandIn::StaticColours(window, textBackground, brush))
        out << " text-bg " << Hex(textBackground) << " brush " << Hex(brush);
    if (s.focused) out << " focused";
    if (s.verticalScroll)
        out << " scroll " << s.scrollMin << ".." << s.scrollMax << " page " << s.scrollPage
            << " pos " << s.scrollPosition;
    for (const std::wstring& tip : s.tools) out << " tip \"" << Utf8(tip) << "\"";
    if (s.className == L"ListBox")
        for (const std::wstring& item : s.items) out << " item \"" << Utf8(item) << "\"";
    const std::wstring custom = HostApp::DescribeCustomControl(window);
    // A host describer's empty answer adds nothing, so only windows it describes get extra text.
    if (!custom.empty()) out << " " << WinStandIn::WideToUtf8(custom);
    const std::wstring slider = HostApp::DescribeSlider(window);
    if (!slider.empty()) out << " " << WinStandIn::WideToUtf8(slider);
    if (s.className == L"msctls_progress32")
        out << " range " << s.rangeMin << ".." << s.rangeMax << " pos " << s.position << " step "
            << s.step;
    out << "\n";
    // Children follow their parent's complete line, so the output is a depth-first,
    // parent-before-children walk.
    for (HWND child : s.children) Dump(child, origin, depth + 1, out);
}

}  // namespace

std::string DumpWindowTree(HWND root) {
    WinStandIn::WindowState s;
    if (!WinStandIn::ReadWindow(root, s)) return "";
    std::ostringstream out;
    Dump(root, {s.rect.left, s.rect.top}, 0, out);
    return out.str();
}

}  // namespace Driver
