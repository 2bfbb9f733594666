#include "resource_script.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "win/path.h"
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

// Parses the resource id (up to nine digits) that starts the line; pos ends
// after it.
bool ParseId(const std::string& line, size_t& pos, UINT& id) {
    pos = 0;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos == 0 || pos > 9) return false;
    id = static_cast<UINT>(std::stoul(line.substr(0, pos)));
    return true;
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
            UINT id = 0;
            if (!ParseId(line, pos, id)) continue;
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ','))
                ++pos;
            std::string text;
            if (pos < line.size() && line[pos] == '"' && ParseQuoted(line, pos, text))
                strings[id] = WinStandIn::Utf8ToWide(text);
        }
    }
    return true;
}

bool ReadCursorFiles(const std::string& path, std::map<UINT, std::vector<uint8_t>>& cursors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string keyword = "CURSOR";
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = Trim(raw);
        size_t pos = 0;
        UINT id = 0;
        if (!ParseId(line, pos, id)) continue;
        const std::string rest = Trim(line.substr(pos));
        if (rest.compare(0, keyword.size(), keyword) != 0) continue;
        size_t at = rest.find_first_not_of(" \t", keyword.size());
        if (at == keyword.size() || at == std::string::npos || rest[at] != '"') continue;
        std::string file;
        if (!ParseQuoted(rest, at, file) || file.empty()) continue;
        std::ifstream cursor(folder + NativePath(file), std::ios::binary);
        if (!cursor) continue;
        cursors[id].assign(std::istreambuf_iterator<char>(cursor), std::istreambuf_iterator<char>());
    }
    return true;
}
