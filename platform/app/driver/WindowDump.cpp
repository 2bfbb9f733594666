#include "WindowDump.h"

#include <sstream>

#include "win/window_table.h"
#include "win_api.h"

namespace Driver {

namespace {

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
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
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX)
            out << (s.check == BST_CHECKED ? " checked" : " unchecked");
    }
    if (s.focused) out << " focused";
    if (s.verticalScroll)
        out << " scroll " << s.scrollMin << ".." << s.scrollMax << " page " << s.scrollPage
            << " pos " << s.scrollPosition;
    for (const std::wstring& tip : s.tools) out << " tip \"" << Utf8(tip) << "\"";
    if (s.className == L"msctls_progress32")
        out << " range " << s.rangeMin << ".." << s.rangeMax << " pos " << s.position << " step "
            << s.step;
    out << "\n";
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
