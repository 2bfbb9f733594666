// Inputs that once broke a reader of outside bytes (found by fuzzing): each
// loads, or fails cleanly with a reason, without allocating what its header
// declares. The files are kept in findings/ as they were found.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "LargestAllocation.h"
#include "PngFile.h"
#include "win/wide_text.h"
#include "win/win_system.h"
#include "win_api.h"

namespace {

// COBBLANE_SOURCE_DIR has to expand to a string literal, which joins the folder's path by literal
// concatenation.
const std::string kFindings = COBBLANE_SOURCE_DIR "/tests/platform/findings/";

// Far below what the damaged headers declare (gigabytes), above libpng's own
// chunk limit.
constexpr size_t kLargestAllowedAllocation = size_t{16} << 20;

// Reads the whole file as a byte string; a missing file gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of its own for each test, removed at the end.
class ScratchFolder {
public:
    // The process id keeps concurrent runs apart, and removing first clears anything left by a run
    // that stopped before its destructor.
    explicit ScratchFolder(const std::string& name)
        : path_(::testing::TempDir() + "reader_findings_" + name + "_" + std::to_string(getpid())) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // copy_file with default options throws if the target exists, which the fresh folder rules
    // out.
    std::string Copy(const std::string& finding) const {
        const std::string to = path_ + "/" + finding;
        std::filesystem::copy_file(kFindings + finding, to);
        return to;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What one image reader made of a file: whether it gave pixels, and the
// reason when it did not.
struct ImageRead {
    bool pixels;
    std::string reason;
};

// Counts as pixels only with status Ok and a non-zero width. The reason is always the numeric
// status, so it is never empty.
ImageRead ThroughGdiplus(const std::string& path) {
    Gdiplus::Bitmap bitmap(WinStandIn::Utf8ToWide(path).c_str());
    return {bitmap.GetLastStatus() == Gdiplus::Ok && bitmap.GetWidth() > 0,
            "status " + std::to_string(bitmap.GetLastStatus())};
}

// Pixels count only if a handle comes back and its pixels can be read. The handle is destroyed
// either way, so the GDI object count comes back to where it was.
ImageRead ThroughLoadImage(const std::string& path) {
    HANDLE icon = LoadImageW(nullptr, WinStandIn::Utf8ToWide(path).c_str(), IMAGE_ICON, 0, 0,
                             LR_LOADFROMFILE);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    const bool decoded = icon && WinStandIn::IconPixels(icon, width, height, pixels);
    if (icon) DestroyIcon(static_cast<HICON>(icon));
    return {decoded, icon ? "an icon without pixels" : "no icon"};
}

// The reason is whatever ReadPng put into error.
ImageRead ThroughPictureReader(const std::string& path) {
    Picture::Image image;
    std::string error;
    const bool read = Picture::ReadPng(path, image, error);
    return {read, error};
}

// Returning FALSE for every message leaves all handling to the dialog manager.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

TEST(ReaderFindings, DamagedImagesLoadAsNoImageQuicklyWithoutAllocatingWhatTheyDeclare) {
    // Allocations are seen only in a tree built with a sanitizer (as the test tree is).
    const bool watching = LargestAllocation::Watching();
    const struct {
        const char* file;
        const char* reader;
        ImageRead (*read)(const std::string&);
    } cases[] = {
        {"jpeg_65500.jpg", "GDI+", ThroughGdiplus},
        {"jpeg_side16385.jpg", "GDI+", ThroughGdiplus},
        {"png_chunk_2gib.png", "GDI+", ThroughGdiplus},
        {"png_chunk_2gib.png", "picture reader", ThroughPictureReader},
        {"ico_png_chunk_2gib.ico", "LoadImageW", ThroughLoadImage},
    };
    // Counted before any read, so every handle a failed load creates must be gone by the end.
    const size_t gdi = WinStandIn::LiveGdiObjects();
    for (const auto& c : cases) {
        const std::string name = std::string(c.file) + " through " + c.reader;
        const auto start = std::chrono::steady_clock::now();
        ImageRead read;
        size_t largest;
        {
            // The probe lives only while the reader runs, and Bytes is read inside the scope,
            // before the destructor stops recording, so later allocations are not counted.
            LargestAllocation probe;
            read = c.read(kFindings + c.file);
            largest = probe.Bytes();
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(read.pixels) << name;
        EXPECT_FALSE(read.reason.empty()) << name;
        // Without a sanitizer no sizes are recorded, so the limit is checked only when Watching is
        // true.
        if (watching) {
            EXPECT_LE(largest, kLargestAllowedAllocation) << name;
        }
        // Each case must finish within half a second, timed around the whole read including the
        // probe.
        EXPECT_LT(elapsed, std::chrono::milliseconds(500)) << name;
    }
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(ReaderFindings, AResourceScriptThatCannotBeReadOrNamesAFolderGivesAReasonInsteadOfEndingTheProgram) {
    // A fresh folder gives each case known contents, and the folder itself serves as the script in
    // the second case.
    ScratchFolder folder("rc");
    const std::string cursorFolder = folder.Copy("rc_cursor_folder.rc");
    const struct {
        const char* name;
        std::string script;
        const char* reason;
    } cases[] = {
        {"a cursor naming the script's folder", cursorFolder, "cursor 1: cannot read"},
        {"a script that is a folder", folder.Path(), "not a file"},
        {"a missing script", folder.Path() + "/missing.rc", "no such file"},
    };
    for (const auto& c : cases) {
        // A module must be registered even when its script cannot be read. Its problems must then
        // hold exactly one entry naming the reason, and cursor 1 must fail to load.
        HINSTANCE module = WinStandIn::RegisterModule(c.name, c.script);
        ASSERT_NE(module, nullptr) << c.name;
        const std::vector<std::string> problems = WinStandIn::ResourceProblems(module);
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(problems[0].find(c.reason), std::string::npos) << c.name << ": " << problems[0];
        WinStandIn::CursorImage image;
        EXPECT_FALSE(WinStandIn::LoadCursorResource(module, 1, image)) << c.name;
        WinStandIn::UnregisterModule(module);
    }
}

TEST(ReaderFindings, DialogTemplatesWithNumbersBeyondTheirFieldsAreRefusedAndTheLargestFit) {
    ScratchFolder folder("dialog");
    // Written here and not taken from findings: each number sits at the edge of what its field
    // holds, with 32767 for sizes, -32768 for a position and 65535 for the point size.
    const std::string largest = folder.Path() + "/largest.rc";
    std::ofstream(largest) << "1 DIALOG 0, 0, 32767, 32767\nFONT 65535, \"x\"\nBEGIN\n"
                              "LTEXT \"t\", 5, -32768, 0, 32767, 32767\nEND\n";
    const struct {
        const char* name;
        std::string script;
        bool opens;
    } cases[] = {
        {"rc_dialog_units.rc", folder.Copy("rc_dialog_units.rc"), false},
        {"rc_dialog_font.rc", folder.Copy("rc_dialog_font.rc"), false},
        {"the largest numbers the fields hold", largest, true},
    };
    // Counted before the loop, so the font made for each dialog must be released when the dialog
    // is destroyed.
    const size_t gdi = WinStandIn::LiveGdiObjects();
    for (const auto& c : cases) {
        HINSTANCE module = WinStandIn::RegisterModule(c.name, c.script);
        // All three scripts must read without problems; the two findings are refused only when the
        // dialog is created.
        EXPECT_TRUE(WinStandIn::ResourceProblems(module).empty()) << c.name;
        HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(1), nullptr, QuietDialog, 0);
        EXPECT_EQ(dialog != nullptr, c.opens) << c.name;
        if (dialog) {
            RECT rect{};
            GetWindowRect(dialog, &rect);
            // Dialog units scale by 6 / 4 across and 13 / 8 down, rounded to nearest: 32767 across
            // gives 49151 pixels and 32767 down gives 53246.
            EXPECT_EQ(rect.right - rect.left, (32767 * 6 + 2) / 4) << c.name;
            EXPECT_EQ(rect.bottom - rect.top, (32767 * 13 + 4) / 8) << c.name;
            LOGFONTW font{};
            HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
            ASSERT_EQ(GetObjectW(handle, sizeof font, &font), static_cast<int>(sizeof font)) << c.name;
            // Points convert at 96 pixels per 72 points, rounded, and a negative height asks for
            // the character height: 65535 gives -87380.
            EXPECT_EQ(font.lfHeight, -((65535 * 96 + 36) / 72)) << c.name;
            DestroyWindow(dialog);
        }
        WinStandIn::UnregisterModule(module);
    }
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
}

TEST(ReaderFindings, IllFormedUtf8DecodesStrictlyToReplacementCharacters) {
    // The first byte of each file chose the harness's reader; the text follows.
    const struct {
        const char* file;
        std::wstring wide;
    } cases[] = {
        {"wintext_overlong_slash", L"\uFFFD\uFFFD"},
        {"wintext_surrogate", L"\uFFFD\uFFFD\uFFFD"},
        {"wintext_latin1_name", L"caf\uFFFD.xml"},
    };
    for (const auto& c : cases) {
        const std::string text = Bytes(kFindings + c.file).substr(1);
        EXPECT_EQ(WinStandIn::Utf8ToWide(text), c.wide) << c.file;
        // Sixteen characters is more than the longest expected text, which has eight. The length
        // is asked for first with a null buffer, then exactly that many characters are written.
        std::wstring converted(16, L'\0');
        const int count = static_cast<int>(text.size());
        const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, nullptr, 0);
        ASSERT_EQ(length, static_cast<int>(c.wide.size())) << c.file;
        ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text.data(), count, converted.data(), length), length)
            << c.file;
        converted.resize(static_cast<size_t>(length));
        EXPECT_EQ(converted, c.wide) << c.file;
    }
}

TEST(ReaderFindings, AListedFileWhoseNameIsNotUtf8OpensByTheNameItWasListedUnder) {
    ScratchFolder folder("names");
    const std::string latin1 = Bytes(kFindings + "wintext_latin1_name").substr(1);
    // The overlong bytes sit between "a" and "b.xml", so decoding them as a slash would open
    // a/b.xml, which holds "wrong".
    const std::string overlong = "a" + Bytes(kFindings + "wintext_overlong_slash").substr(1) + "b.xml";
    const std::string surrogate = Bytes(kFindings + "wintext_surrogate").substr(1) + ".xml";
    // What the overlong slash would wrongly name.
    std::filesystem::create_directories(folder.Path() + "/a");
    std::ofstream(folder.Path() + "/a/b.xml") << "wrong";
    for (const std::string& name : {latin1, overlong, surrogate}) {
        // Each file's content starts with "listed " followed by the bytes of the name it was
        // created under.
        std::ofstream(folder.Path() + "/" + name) << "listed " << name;
    }
    // Only the top folder is listed, so a/b.xml stays out and three names are expected.
    std::wstring pattern = WinStandIn::Utf8ToWide(folder.Path()) + L"\\*.xml";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> listed;
    // FindFirstFileW has already filled in the first entry, hence the do-while.
    do {
        listed.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    ASSERT_EQ(listed.size(), 3u);
    for (const std::wstring& name : listed) {
        const std::string shown = WinStandIn::WideToUtf8(name);
        EXPECT_EQ(name.find_first_of(L"/\\"), std::wstring::npos) << shown;
        // The listed wide name goes back to UTF-8 and through NativePath; the right file opens
        // only if that round trip gives back the bytes it was created under.
        const std::string opened = Bytes(NativePath(WinStandIn::WideToUtf8(
            WinStandIn::Utf8ToWide(folder.Path()) + L"\\" + name)));
        // rfind from position 0 tests whether the text starts with "listed ".
        EXPECT_EQ(opened.rfind("listed ", 0), 0u) << shown << " opened " << opened;
    }
}
