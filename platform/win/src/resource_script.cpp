#include "resource_script.h"

#include <cctype>
#include <fstream>

#include "win/wide_text.h"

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
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ','))
                ++pos;
            std::string text;
            if (pos < line.size() && line[pos] == '"' && ParseQuoted(line, pos, text))
                strings[id] = WinStandIn::Utf8ToWide(text);
        }
    }
    return true;
}
