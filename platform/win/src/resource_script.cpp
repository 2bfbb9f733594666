#include "resource_script.h"

#include <cctype>
#include <fstream>
#include <sstream>

std::wstring WideFromUtf8(const std::string& text) {
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Parses one quoted text starting at line[pos] == '"'; pos ends after it.
bool ParseQuoted(const std::string& line, size_t& pos, std::string& text) {
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') {
            if (pos < line.size() && line[pos] == '"') {
                text.push_back('"');
                ++pos;
                continue;
            }
            return true;
        }
        if (c == '\\' && pos < line.size()) {
            const char e = line[pos++];
            text.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
            continue;
        }
        text.push_back(c);
    }
    return false;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

}  // namespace

bool ReadStringTables(const std::string& path, std::map<UINT, std::wstring>& strings) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    enum { Outside, AwaitBegin, Inside } state = Outside;
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = Trim(raw);
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (state == Outside) {
            if (line == "STRINGTABLE") state = AwaitBegin;
        } else if (state == AwaitBegin) {
            state = (line == "BEGIN" || line == "{") ? Inside : Outside;
        } else if (line == "END" || line == "}") {
            state = Outside;
        } else {
            size_t pos = 0;
            while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
            if (pos == 0 || pos > 9) continue;
            const UINT id = static_cast<UINT>(std::stoul(line.substr(0, pos)));
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ',')) ++pos;
            std::string text;
            if (pos < line.size() && line[pos] == '"' && ParseQuoted(line, pos, text))
                strings[id] = WideFromUtf8(text);
        }
    }
    return true;
}
