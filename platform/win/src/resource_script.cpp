/*
 * Reads string tables and cursor statements out of a resource script's text, one trimmed line at a
 * time. Two helpers do the parsing: one reads the numeric id that starts a line, and one reads a
 * quoted text, unfolding doubled quotes and backslash escapes. ReadStringTables walks a
 * three-state machine (outside a block, just after STRINGTABLE, inside the block) and stores each
 * entry as wide text. ReadCursorFiles looks on every line for an id followed by CURSOR and a
 * quoted file name, then reads that file from the given folder. In both maps a later entry with
 * the same id overwrites an earlier one.
 */
#include "resource_script.h"

#include <cctype>
#include <sstream>

#include "file_bytes.h"
#include "win/path.h"
#include "win/wide_text.h"

namespace {

// Parses one quoted text starting at line[pos] == '"'; pos ends after it.
bool ParseQuoted(const std::string& line, size_t& pos, std::string& text) {
    // Steps over the opening quote, which the caller has already checked is at line[pos].
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') {
            // A doubled quote stands for one literal quote, so "a""b" yields a"b; a single quote
            // closes the text.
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
    // The line ended before a closing quote; text holds what was read so far, and every caller
    // drops the entry.
    return false;
}

// Parses the resource id (up to nine digits) that starts the line; pos ends
// after it.
bool ParseId(const std::string& line, size_t& pos, UINT& id) {
    pos = 0;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
    // Nine digits at most keeps the value below 10^9, which fits a UINT, so stoul cannot overflow.
    // A line that starts with no digit, or with ten or more, is rejected.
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

void ReadStringTables(const std::string& script, std::map<UINT, std::wstring>& strings) {
    std::istringstream in(script);
    // STRINGTABLE must be followed on the next non-blank, non-comment line by BEGIN or {; anything
    // else abandons the block and goes back to Outside.
    enum { Outside, AwaitBegin, Inside } state = Outside;
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string line = Trim(raw);
        // Blank lines and // comment lines are skipped in every state, so they may sit between
        // STRINGTABLE and BEGIN.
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
            // An entry line that does not start with a numeric id, such as one using a symbolic
            // name, is ignored.
            if (!ParseId(line, pos, id)) continue;
            // Spaces, tabs and commas may separate the id from the text, so both 1, "x" and 1 "x"
            // are read.
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ','))
                ++pos;
            std::string text;
            // An entry with an unterminated quote is dropped. Anything after the closing quote is
            // ignored.
            if (pos < line.size() && line[pos] == '"' && ParseQuoted(line, pos, text))
                strings[id] = WinStandIn::Utf8ToWide(text);
        }
    }
}

void ReadCursorFiles(const std::string& script, const std::string& folder,
                     std::map<UINT, std::vector<uint8_t>>& cursors,
                     std::vector<std::string>& problems) {
    std::istringstream in(script);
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
        // at equal to keyword.size() means nothing separates the keyword from what follows. For
        // example, 112 CURSORX "a.cur" finds 'X' at 6, and CURSOR"a.cur" finds the quote at 6;
        // both lines are skipped.
        if (at == keyword.size() || at == std::string::npos || rest[at] != '"') continue;
        std::string file;
        // An empty name "" is skipped rather than reading the folder path itself.
        if (!ParseQuoted(rest, at, file) || file.empty()) continue;
        std::string bytes, error;
        // folder is prepended unchanged, so it must already end in a separator or be empty.
        if (!ReadFileBytes(folder + NativePath(file), bytes, error)) {
            // The message reads, for example, "cursor 112: " followed by ReadFileBytes's error
            // text.
            problems.push_back("cursor " + std::to_string(id) + ": " + error);
            continue;
        }
        cursors[id].assign(bytes.begin(), bytes.end());
    }
}
