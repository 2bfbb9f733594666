// The dialog-template half of the resource-script reader.
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resource_script.h"
#include "win/wide_text.h"

namespace {

// '{' and '}' come out as Ident tokens, so the block tests compare them by text alongside BEGIN
// and END. Newline is a token of its own because a statement ends at its line's end.
enum class Tok { Ident, Number, String, Comma, Pipe, LParen, RParen, Minus, Newline, Other, End };

// number is filled only for Number tokens; text keeps the spelling as written, or the unescaped
// contents of a string.
struct Token {
    Tok kind;
    std::string text;
    long long number = 0;
};

// Splits the script into tokens; comments and preprocessor lines are taken
// out, except that "#define NAME number" fills defines.
std::vector<Token> Tokenize(const std::string& src, std::map<std::string, long long>& defines) {
    std::vector<Token> out;
    size_t i = 0;
    // Stays true until something other than whitespace is seen on the line, so '#' starts a
    // directive only as a line's first character.
    bool lineStart = true;
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            out.push_back({Tok::Newline, "\n"});
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // The newline is left for the next pass, so a trailing comment still ends its statement.
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            // A block comment removes any newlines inside it, joining the lines around it into one
            // statement; an unclosed one takes the rest of the script.
            const size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
            continue;
        }
        // The whole line is dropped except for a define with a value, which is parsed in base 0:
        // "#define IDD_ABOUT 0x64" stores 100. Characters after the number are not checked, and a
        // value stoll cannot start, such as another name, is ignored. A later define of the same
        // name replaces the earlier one.
        if (c == '#' && lineStart) {
            size_t end = src.find('\n', i);
            if (end == std::string::npos) end = src.size();
            std::istringstream line(src.substr(i + 1, end - i - 1));
            std::string directive, name, value;
            line >> directive >> name >> value;
            if (directive == "define" && !value.empty()) {
                try {
                    size_t used = 0;
                    const long long v = std::stoll(value, &used, 0);
                    defines[name] = v;
                } catch (...) {
                }
            }
            // Stops on the newline so it still becomes a token.
            i = end;
            continue;
        }
        lineStart = false;
        // A string may carry an L prefix. A doubled quote gives one quote, and a backslash gives
        // the next character, with n and t turned into newline and tab. So "Say ""hi""\n" reads as
        // Say "hi" followed by a line break. A string that meets a line end or the script's end
        // before its closing quote becomes an Other token, which Text rejects.
        if (c == '"' || ((c == 'L' || c == 'l') && i + 1 < src.size() && src[i + 1] == '"')) {
            if (c != '"') ++i;
            ++i;
            std::string text;
            bool closed = false;
            while (i < src.size()) {
                const char d = src[i++];
                if (d == '"') {
                    if (i < src.size() && src[i] == '"') {
                        text.push_back('"');
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (d == '\\' && i < src.size()) {
                    const char e = src[i++];
                    text.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                    continue;
                }
                if (d == '\n') break;
                text.push_back(d);
            }
            out.push_back({closed ? Tok::String : Tok::Other, text});
            continue;
        }
        // The whole run of letters and digits is taken, so hex digits and suffixes stay in one
        // token. Trailing L and U letters are stripped and the rest is parsed in base 0, so 0x10L
        // gives 16. A run with anything left over, such as 12ab, or one too large for long long,
        // becomes an Other token.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < src.size() && std::isalnum(static_cast<unsigned char>(src[j]))) ++j;
            std::string digits = src.substr(i, j - i);
            while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' ||
                                       digits.back() == 'U' || digits.back() == 'u'))
                digits.pop_back();
            Token t{Tok::Number, src.substr(i, j - i)};
            try {
                size_t used = 0;
                t.number = std::stoll(digits, &used, 0);
                if (used != digits.size()) t.kind = Tok::Other;
            } catch (...) {
                t.kind = Tok::Other;
            }
            out.push_back(t);
            i = j;
            continue;
        }
        // Identifiers are letters, digits and underscores not starting with a digit; keywords such
        // as BEGIN, NOT and DIALOG come out as identifiers too.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < src.size() &&
                   (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_'))
                ++j;
            out.push_back({Tok::Ident, src.substr(i, j - i)});
            i = j;
            continue;
        }
        // A minus is its own token, and Primary applies it to the number after it.
        const Tok kind = c == ','               ? Tok::Comma
                         : c == '|'             ? Tok::Pipe
                         : c == '('             ? Tok::LParen
                         : c == ')'             ? Tok::RParen
                         : c == '-'             ? Tok::Minus
                         : c == '{' || c == '}' ? Tok::Ident
                                                : Tok::Other;
        out.push_back({kind, std::string(1, c)});
        ++i;
    }
    // The End token is always last; Peek and Next rely on it to stop at the end.
    out.push_back({Tok::End, ""});
    return out;
}

// Standard symbol values for names the script uses without defining them. Primary looks at the
// script's own defines first, so a #define overrides an entry here.
const std::map<std::string, long long>& Names() {
    static const std::map<std::string, long long> names = {
        {"IDOK", 1},
        {"IDCANCEL", 2},
        {"IDABORT", 3},
        {"IDRETRY", 4},
        {"IDIGNORE", 5},
        {"IDYES", 6},
        {"IDNO", 7},
        {"IDCLOSE", 8},
        {"IDHELP", 9},
        {"IDC_STATIC", -1},
        {"WS_OVERLAPPED", 0},
        {"WS_POPUP", 0x80000000LL},
        {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000},
        {"WS_VISIBLE", 0x10000000},
        {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000},
        {"WS_CLIPCHILDREN", 0x02000000},
        {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000},
        {"WS_BORDER", 0x00800000},
        {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},
        {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000},
        {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000},
        {"WS_MAXIMIZEBOX", 0x00010000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
        {"WS_POPUPWINDOW", 0x80880000LL},
        {"WS_EX_DLGMODALFRAME", 0x1},
        {"WS_EX_NOPARENTNOTIFY", 0x4},
        {"WS_EX_TOPMOST", 0x8},
        {"WS_EX_ACCEPTFILES", 0x10},
        {"WS_EX_TRANSPARENT", 0x20},
        {"WS_EX_TOOLWINDOW", 0x80},
        {"WS_EX_WINDOWEDGE", 0x100},
        {"WS_EX_CLIENTEDGE", 0x200},
        {"WS_EX_CONTEXTHELP", 0x400},
        {"WS_EX_CONTROLPARENT", 0x10000},
        {"WS_EX_STATICEDGE", 0x20000},
        {"WS_EX_APPWINDOW", 0x40000},
        {"DS_ABSALIGN", 0x1},
        {"DS_SYSMODAL", 0x2},
        {"DS_3DLOOK", 0x4},
        {"DS_FIXEDSYS", 0x8},
        {"DS_NOFAILCREATE", 0x10},
        {"DS_LOCALEDIT", 0x20},
        {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80},
        {"DS_NOIDLEMSG", 0x100},
        {"DS_SETFOREGROUND", 0x200},
        {"DS_CONTROL", 0x400},
        {"DS_CENTER", 0x800},
        {"DS_CENTERMOUSE", 0x1000},
        {"DS_CONTEXTHELP", 0x2000},
        {"DS_SHELLFONT", 0x48},
        {"SS_LEFT", 0},
        {"SS_CENTER", 1},
        {"SS_RIGHT", 2},
        {"SS_ICON", 3},
        {"SS_BLACKRECT", 4},
        {"SS_GRAYRECT", 5},
        {"SS_WHITERECT", 6},
        {"SS_BLACKFRAME", 7},
        {"SS_GRAYFRAME", 8},
        {"SS_WHITEFRAME", 9},
        {"SS_SIMPLE", 0xB},
        {"SS_LEFTNOWORDWRAP", 0xC},
        {"SS_OWNERDRAW", 0xD},
        {"SS_BITMAP", 0xE},
        {"SS_ETCHEDHORZ", 0x10},
        {"SS_ETCHEDVERT", 0x11},
        {"SS_ETCHEDFRAME", 0x12},
        {"SS_NOPREFIX", 0x80},
        {"SS_NOTIFY", 0x100},
        {"SS_CENTERIMAGE", 0x200},
        {"SS_SUNKEN", 0x1000},
        {"SS_ENDELLIPSIS", 0x4000},
        {"BS_PUSHBUTTON", 0},
        {"BS_DEFPUSHBUTTON", 1},
        {"BS_CHECKBOX", 2},
        {"BS_AUTOCHECKBOX", 3},
        {"BS_RADIOBUTTON", 4},
        {"BS_3STATE", 5},
        {"BS_AUTO3STATE", 6},
        {"BS_GROUPBOX", 7},
        {"BS_USERBUTTON", 8},
        {"BS_AUTORADIOBUTTON", 9},
        {"BS_PUSHBOX", 0xA},
        {"BS_OWNERDRAW", 0xB},
        {"BS_LEFTTEXT", 0x20},
        {"BS_TEXT", 0},
        {"BS_ICON", 0x40},
        {"BS_BITMAP", 0x80},
        {"BS_LEFT", 0x100},
        {"BS_RIGHT", 0x200},
        {"BS_CENTER", 0x300},
        {"BS_TOP", 0x400},
        {"BS_BOTTOM", 0x800},
        {"BS_VCENTER", 0xC00},
        {"BS_PUSHLIKE", 0x1000},
        {"BS_MULTILINE", 0x2000},
        {"BS_NOTIFY", 0x4000},
        {"BS_FLAT", 0x8000},
        {"ES_LEFT", 0},
        {"ES_CENTER", 1},
        {"ES_RIGHT", 2},
        {"ES_MULTILINE", 4},
        {"ES_UPPERCASE", 8},
        {"ES_LOWERCASE", 0x10},
        {"ES_PASSWORD", 0x20},
        {"ES_AUTOVSCROLL", 0x40},
        {"ES_AUTOHSCROLL", 0x80},
        {"ES_NOHIDESEL", 0x100},
        {"ES_OEMCONVERT", 0x400},
        {"ES_READONLY", 0x800},
        {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        {"CBS_SIMPLE", 1},
        {"CBS_DROPDOWN", 2},
        {"CBS_DROPDOWNLIST", 3},
        {"CBS_OWNERDRAWFIXED", 0x10},
        {"CBS_OWNERDRAWVARIABLE", 0x20},
        {"CBS_AUTOHSCROLL", 0x40},
        {"CBS_OEMCONVERT", 0x80},
        {"CBS_SORT", 0x100},
        {"CBS_HASSTRINGS", 0x200},
        {"CBS_NOINTEGRALHEIGHT", 0x400},
        {"CBS_DISABLENOSCROLL", 0x800},
        {"LBS_NOTIFY", 1},
        {"LBS_SORT", 2},
        {"LBS_NOREDRAW", 4},
        {"LBS_MULTIPLESEL", 8},
        {"LBS_OWNERDRAWFIXED", 0x10},
        {"LBS_HASSTRINGS", 0x40},
        {"LBS_USETABSTOPS", 0x80},
        {"LBS_NOINTEGRALHEIGHT", 0x100},
        {"LBS_MULTICOLUMN", 0x200},
        {"LBS_WANTKEYBOARDINPUT", 0x400},
        {"LBS_EXTENDEDSEL", 0x800},
        {"LBS_DISABLENOSCROLL", 0x1000},
        {"LBS_NOSEL", 0x4000},
        {"LBS_STANDARD", 0xA00003},
        {"SBS_HORZ", 0},
        {"SBS_VERT", 1},
        {"PBS_SMOOTH", 1},
        {"PBS_VERTICAL", 4},
        {"PBS_MARQUEE", 8},
    };
    return names;
}

// Describes a short-form control keyword: its window class, the style bits it starts with besides
// WS_CHILD | WS_VISIBLE, and whether its statement opens with a text field.
struct Kind {
    const char* className;
    DWORD style;
    bool hasText;
};

// The same bits as WS_TABSTOP, WS_GROUP and WS_BORDER in Names.
constexpr DWORD kTabStop = 0x00010000, kGroup = 0x00020000, kBorder = 0x00800000;

// A keyword not listed here, other than CONTROL, fails the template; ICON takes its own argument
// layout in ParseControl.
const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = {
        {"LTEXT", {"Static", 0x0 | kGroup, true}},
        {"CTEXT", {"Static", 0x1 | kGroup, true}},
        {"RTEXT", {"Static", 0x2 | kGroup, true}},
        {"ICON", {"Static", 0x3, true}},
        {"PUSHBUTTON", {"Button", 0x0 | kTabStop, true}},
        {"DEFPUSHBUTTON", {"Button", 0x1 | kTabStop, true}},
        {"CHECKBOX", {"Button", 0x2 | kTabStop, true}},
        {"AUTOCHECKBOX", {"Button", 0x3 | kTabStop, true}},
        {"RADIOBUTTON", {"Button", 0x4, true}},
        {"STATE3", {"Button", 0x5 | kTabStop, true}},
        {"AUTO3STATE", {"Button", 0x6 | kTabStop, true}},
        {"GROUPBOX", {"Button", 0x7, true}},
        {"AUTORADIOBUTTON", {"Button", 0x9, true}},
        {"PUSHBOX", {"Button", 0xA | kTabStop, true}},
        {"EDITTEXT", {"Edit", kBorder | kTabStop, false}},
        {"COMBOBOX", {"ComboBox", 0x1 | kTabStop, false}},
        {"LISTBOX", {"ListBox", 0x1 | kBorder, false}},
        {"SCROLLBAR", {"ScrollBar", 0x0, false}},
    };
    return kinds;
}

// The bare class keywords allowed in a CONTROL statement, matched in upper case only; a quoted
// class name is kept as written.
const std::map<std::string, std::string>& ClassNames() {
    static const std::map<std::string, std::string> names = {
        {"BUTTON", "Button"},     {"STATIC", "Static"},   {"EDIT", "Edit"},
        {"COMBOBOX", "ComboBox"}, {"LISTBOX", "ListBox"}, {"SCROLLBAR", "ScrollBar"},
    };
    return names;
}

// WS_CHILD | WS_VISIBLE, the style every control starts from.
constexpr DWORD kChildVisible = 0x40000000 | 0x10000000;

// A failed parse of one template; the reader skips to its END.
struct Bad {};

// Walks the tokens with one cursor, pos_. Each dialog template is parsed inside a try, so a Bad
// thrown anywhere in it loses only that template.
class Parser {
public:
    Parser(std::vector<Token> tokens, std::map<std::string, long long> defines)
        : t_(std::move(tokens)), defines_(std::move(defines)) {}

    // At top level, blocks of other resources are skipped whole, a line "id DIALOG" or "id
    // DIALOGEX" starts a template, and any other line is skipped. A later template with the same
    // id replaces an earlier one.
    void Run(std::map<UINT, DialogTemplate>& dialogs) {
        for (;;) {
            SkipNewlines();
            if (Peek().kind == Tok::End) return;
            if (IsBlockStart(Peek())) {
                SkipBlock();
                continue;
            }
            if ((Peek().kind == Tok::Number || Peek().kind == Tok::Ident) &&
                Peek(1).kind == Tok::Ident &&
                (Peek(1).text == "DIALOGEX" || Peek(1).text == "DIALOG")) {
                const size_t start = pos_;
                try {
                    DialogTemplate dialog = ParseDialog();
                    dialogs[dialog.id] = std::move(dialog);
                } catch (const Bad&) {
                    // Rewinds to the template's first line and skips it, then skips its statements
                    // up to and through its control block, so parsing resumes after the template.
                    pos_ = start;
                    SkipLine();
                    SkipStatementsAndBlock();
                }
                continue;
            }
            SkipLine();
        }
    }

private:
    // Past the end, every look-ahead sees the End token.
    const Token& Peek(size_t ahead = 0) const {
        const size_t at = pos_ + ahead;
        return at < t_.size() ? t_[at] : t_.back();
    }
    const Token& Next() {
        const Token& t = Peek();
        // The cursor never moves past End, so calling Next at the end keeps returning End and
        // every loop must test for it.
        if (pos_ < t_.size() - 1) ++pos_;
        return t;
    }
    static bool IsBlockStart(const Token& t) {
        return t.kind == Tok::Ident && (t.text == "BEGIN" || t.text == "{");
    }
    static bool IsBlockEnd(const Token& t) {
        return t.kind == Tok::Ident && (t.text == "END" || t.text == "}");
    }
    void SkipNewlines() {
        while (Peek().kind == Tok::Newline) Next();
    }
    void SkipLine() {
        while (Peek().kind != Tok::Newline && Peek().kind != Tok::End) Next();
    }
    // Called at a block start. depth counts nested BEGIN and END pairs, and meeting End leaves an
    // unclosed block consumed to the end.
    void SkipBlock() {
        int depth = 0;
        do {
            const Token& t = Next();
            if (IsBlockStart(t)) ++depth;
            if (IsBlockEnd(t)) --depth;
            if (t.kind == Tok::End) return;
        } while (depth > 0);
    }
    // After a dialog's first line: its statements and its control block.
    void SkipStatementsAndBlock() {
        for (;;) {
            SkipNewlines();
            if (Peek().kind == Tok::End) return;
            if (IsBlockStart(Peek())) {
                SkipBlock();
                return;
            }
            SkipLine();
        }
    }

    // A newline ends a statement unless the line ends in ',' or '|' or the
    // next one starts with one.
    void SkipContinuation() {
        // Take "STYLE WS_POPUP |" followed by "WS_CAPTION" on the next line: the newline follows a
        // Pipe and is skipped, so both names join one expression. Blank lines in between are
        // skipped too.
        if (Peek().kind != Tok::Newline) return;
        size_t ahead = 0;
        while (Peek(ahead).kind == Tok::Newline) ++ahead;
        const Tok next = Peek(ahead).kind;
        // At the very start there is no previous token, which counts as a newline.
        const Tok previous = pos_ > 0 ? t_[pos_ - 1].kind : Tok::Newline;
        if (next == Tok::Comma || next == Tok::Pipe || previous == Tok::Comma ||
            previous == Tok::Pipe)
            pos_ += ahead;
    }
    // Tests for the end of a statement after skipping any continuation newlines.
    bool AtStatementEnd() {
        SkipContinuation();
        return Peek().kind == Tok::Newline || Peek().kind == Tok::End;
    }
    // Also used for optional trailing fields, where no comma means the field is absent.
    bool TakeComma() {
        SkipContinuation();
        if (Peek().kind != Tok::Comma) return false;
        Next();
        SkipContinuation();
        return true;
    }
    void ExpectComma() {
        if (!TakeComma()) throw Bad{};
    }

    // Accepts a number, a minus before a number literal, a parenthesized expression, or a name
    // from the defines or Names. Anything else throws Bad, so an undefined name refuses the
    // template.
    long long Primary() {
        SkipContinuation();
        const Token& t = Next();
        if (t.kind == Tok::Number) return t.number;
        if (t.kind == Tok::Minus) {
            const Token& n = Next();
            if (n.kind != Tok::Number) throw Bad{};
            return -n.number;
        }
        if (t.kind == Tok::LParen) {
            // Only the set bits of the inner expression are kept.
            const long long v = Expression().first;
            SkipContinuation();
            if (Next().kind != Tok::RParen) throw Bad{};
            return v;
        }
        if (t.kind == Tok::Ident) {
            auto d = defines_.find(t.text);
            if (d != defines_.end()) return d->second;
            auto n = Names().find(t.text);
            if (n != Names().end()) return n->second;
        }
        throw Bad{};
    }
    // Bits to set and bits that NOT removes.
    std::pair<long long, long long> Expression() {
        // "WS_CHILD | NOT WS_VISIBLE" gives set 0x40000000 and removed 0x10000000. Only '|' joins
        // terms; any other operator leaves a token that fails the caller's next comma or
        // statement-end check.
        long long set = 0, removed = 0;
        for (;;) {
            SkipContinuation();
            if (Peek().kind == Tok::Ident && Peek().text == "NOT") {
                Next();
                removed |= Primary();
            } else {
                set |= Primary();
            }
            SkipContinuation();
            if (Peek().kind != Tok::Pipe) break;
            Next();
        }
        return {set, removed};
    }
    // Drops the NOT bits and narrows the value to int.
    int Number() { return static_cast<int>(Expression().first); }
    // A template stores its coordinates as 16-bit signed numbers and its
    // font size as a 16-bit unsigned one; a value outside refuses the whole
    // template rather than being cut or overflowing into pixels later.
    int Field(long long lowest, long long highest) {
        const long long value = Expression().first;
        if (value < lowest || value > highest) throw Bad{};
        return static_cast<int>(value);
    }
    int Coordinate() { return Field(-32768, 32767); }
    // NOT can clear default bits as well as given ones. With the control defaults WS_CHILD |
    // WS_VISIBLE, "NOT WS_VISIBLE | WS_TABSTOP" gives (0x50000000 | 0x00010000) & ~0x10000000 =
    // 0x40010000.
    DWORD Style(DWORD defaults) {
        const auto e = Expression();
        return static_cast<DWORD>((defaults | e.first) & ~e.second);
    }
    // The token must be a closed string; its UTF-8 contents become the wide text.
    std::wstring Text() {
        SkipContinuation();
        const Token& t = Next();
        if (t.kind != Tok::String) throw Bad{};
        return WinStandIn::Utf8ToWide(t.text);
    }

    // Reads "id DIALOG[EX] x, y, cx, cy [, help id]", then option statements up to BEGIN, then one
    // control per line up to END. Any deviation throws Bad.
    DialogTemplate ParseDialog() {
        DialogTemplate d;
        const Token& idToken = Next();
        // Run has already checked that the id is a Number or an Ident; an Ident must name a
        // #define.
        if (idToken.kind == Tok::Number) {
            d.id = static_cast<UINT>(idToken.number);
        } else {
            auto it = defines_.find(idToken.text);
            if (it == defines_.end()) throw Bad{};  // named templates are not looked up
            d.id = static_cast<UINT>(it->second);
        }
        // DIALOG and DIALOGEX are read alike.
        Next();  // DIALOG or DIALOGEX
        d.x = Coordinate();
        ExpectComma();
        d.y = Coordinate();
        ExpectComma();
        d.cx = Coordinate();
        ExpectComma();
        d.cy = Coordinate();
        if (TakeComma()) Number();  // help id
        if (!AtStatementEnd()) throw Bad{};
        // This is the style used when no STYLE statement appears; STYLE replaces it rather than
        // adding to it.
        d.style = 0x80000000u | 0x00800000u | 0x00080000u;  // WS_POPUP | WS_BORDER | WS_SYSMENU
        bool hasCaption = false, hasFont = false;
        for (;;) {
            SkipNewlines();
            const Token& t = Peek();
            if (IsBlockStart(t)) break;
            if (t.kind != Tok::Ident) throw Bad{};
            const std::string word = Next().text;
            if (word == "STYLE") {
                d.style = Style(0);
            } else if (word == "EXSTYLE") {
                d.exStyle = Style(0);
            } else if (word == "CAPTION") {
                d.caption = Text();
                hasCaption = true;
            } else if (word == "FONT") {
                // The size must fit 16 bits unsigned. Any further comma-separated numbers after
                // the face are read and dropped.
                d.fontSize = Field(0, 65535);
                ExpectComma();
                d.fontFace = Text();
                while (TakeComma()) Number();
                hasFont = true;
            } else if (word == "LANGUAGE" || word == "CHARACTERISTICS" || word == "VERSION" ||
                       word == "MENU" || word == "CLASS") {
                // These statements are skipped to the line's end, without continuation handling.
                SkipLine();
                continue;
            } else {
                throw Bad{};
            }
            if (!AtStatementEnd()) throw Bad{};
        }
        // These bits are added after all statements, so CAPTION and FONT set them even when STYLE
        // left them out. DS_SETFONT is what MakeTemplateFont requires before it builds a font.
        if (hasCaption) d.style |= 0x00C00000u;  // WS_CAPTION
        if (hasFont) d.style |= 0x40u;           // DS_SETFONT
        // The option loop stopped on a block start, so this consumes BEGIN or '{'.
        Next();                                  // BEGIN
        for (;;) {
            SkipNewlines();
            const Token& t = Peek();
            if (IsBlockEnd(t)) {
                Next();
                break;
            }
            // An End token inside the block is not an Ident, so an unclosed block refuses the
            // template.
            if (t.kind != Tok::Ident) throw Bad{};
            d.controls.push_back(ParseControl());
            if (!AtStatementEnd()) throw Bad{};
        }
        return d;
    }

    // Handles two forms. The first is CONTROL text, id, class, style, x, y, cx, cy [, exstyle [,
    // help id]]. The second is a keyword form whose class and default style come from Kinds.
    DialogControlTemplate ParseControl() {
        DialogControlTemplate c;
        const std::string word = Next().text;
        if (word == "CONTROL") {
            SkipContinuation();
            // A string becomes the text; a number in its place is read and dropped, leaving the
            // text empty.
            if (Peek().kind == Tok::String)
                c.text = Text();
            else
                Number();  // a resource id as text (icons, bitmaps)
            ExpectComma();
            c.id = Number();
            ExpectComma();
            SkipContinuation();
            const Token& cls = Next();
            if (cls.kind == Tok::String) {
                c.className = WinStandIn::Utf8ToWide(cls.text);
            } else if (cls.kind == Tok::Ident && ClassNames().count(cls.text)) {
                c.className = WinStandIn::Utf8ToWide(ClassNames().at(cls.text));
            } else {
                throw Bad{};
            }
            ExpectComma();
            // The given style adds to WS_CHILD | WS_VISIBLE, and NOT can remove either.
            c.style = Style(kChildVisible);
            ExpectComma();
            Rectangle(c);
            if (TakeComma()) c.exStyle = Style(0);
            if (TakeComma()) Number();  // help id
            return c;
        }
        auto kind = Kinds().find(word);
        if (kind == Kinds().end()) throw Bad{};
        c.className = WinStandIn::Utf8ToWide(kind->second.className);
        if (kind->second.hasText) {
            SkipContinuation();
            if (Peek().kind == Tok::String)
                c.text = Text();
            else
                Number();
            ExpectComma();
        }
        c.id = Number();
        ExpectComma();
        // The keyword fixes this starting style; an optional style field after the rectangle adds
        // to it, or removes bits with NOT.
        c.style = kChildVisible | kind->second.style;
        // ICON needs only its position; a size is optional, and a style can follow only a size.
        if (word == "ICON") {
            c.x = Coordinate();
            ExpectComma();
            c.y = Coordinate();
            if (TakeComma()) {
                c.cx = Coordinate();
                ExpectComma();
                c.cy = Coordinate();
                if (TakeComma()) c.style = Style(c.style);
            }
            return c;
        }
        Rectangle(c);
        if (TakeComma()) c.style = Style(c.style);
        if (TakeComma()) c.exStyle = Style(0);
        return c;
    }

    // Each coordinate must fit 16 bits signed, or the template is refused.
    void Rectangle(DialogControlTemplate& c) {
        c.x = Coordinate();
        ExpectComma();
        c.y = Coordinate();
        ExpectComma();
        c.cx = Coordinate();
        ExpectComma();
        c.cy = Coordinate();
    }

    // Ends with the End token, which Peek returns for any position past it.
    std::vector<Token> t_;
    // Filled from every #define in the script before parsing starts, so a name defined after the
    // template that uses it still resolves.
    std::map<std::string, long long> defines_;
    // Index of the next token to read.
    size_t pos_ = 0;
};

}  // namespace

// Templates are added to dialogs: entries with other ids are kept, and one with the same id is
// replaced. Malformed templates are skipped without any report.
void ReadDialogTemplates(const std::string& script, std::map<UINT, DialogTemplate>& dialogs) {
    std::map<std::string, long long> defines;
    std::vector<Token> tokens = Tokenize(script, defines);
    Parser(std::move(tokens), std::move(defines)).Run(dialogs);
}
