/*
 * Checks the registry and file-search calls declared in win_api.h against state that WinStandIn
 * keeps, along with the NativePath conversion. The registry test seeds a value with ClearRegistry
 * and SetRegistryValue. It then reads the value back through the Win32-style open, query and close
 * calls. The file-search test builds a real temporary directory with Folder and turns its path
 * into a backslash pattern. FindAll then walks the matches with FindFirstFileW, FindNextFileW and
 * FindClose, in that order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win/registry_control.h"
#include "win_api.h"

namespace {

const wchar_t* const kKey = L"Software\\Test\\Key";

TEST(WinRegistry, ReadsRawBytesWithSizeQueryAndShortBuffers) {
    // The registry is shared process state, so it is cleared first and values left by other tests
    // cannot affect these lookups.
    WinStandIn::ClearRegistry();
    WinStandIn::SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, L"Data", REG_BINARY, {1, 2, 3, 4, 5});

    HKEY key = nullptr;
    // Key and value names are matched without regard to case.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\test\\KEY", 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null data pointer is a size query: the call succeeds and reports the type and the 5-byte
    // length.
    EXPECT_EQ(RegQueryValueExW(key, L"data", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 5u);

    BYTE small[3] = {};
    size = sizeof small;
    // A 3-byte buffer is too small for 5 bytes, so the call fails with ERROR_MORE_DATA but still
    // writes the needed size into size.
    EXPECT_EQ(RegQueryValueExW(key, L"Data", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    // One byte short is still too short; nothing is copied past the buffer.
    BYTE almost[5] = {0, 0, 0, 0, 0xEE};
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key, L"Data", nullptr, nullptr, almost, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(almost[4], 0xEE);

    BYTE buffer[8] = {};
    size = sizeof buffer;
    // On success, size changes from the buffer's 8 bytes to the 5 bytes actually written.
    EXPECT_EQ(RegQueryValueExW(key, L"Data", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 5), (std::vector<BYTE>{1, 2, 3, 4, 5}));
    EXPECT_EQ(RegQueryValueExW(key, L"Other", nullptr, nullptr, buffer, &size),
              ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is no longer valid, so a second close is rejected, and the key stored under
    // HKEY_LOCAL_MACHINE is not found under HKEY_CURRENT_USER.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST(WinRegistry, StringsAreStoredAsUtf16LeWithTerminator) {
    // This wchar_t holds a code point above 0xFFFF, which must come out as a surrogate pair of two
    // little-endian units before the two-byte terminator.
    const std::wstring text = std::wstring(L"C:\\\u00E9") + static_cast<wchar_t>(0x1F332);
    EXPECT_EQ(WinStandIn::Utf16LeBytes(text),
              (std::vector<BYTE>{'C', 0, ':', 0, '\\', 0, 0xE9, 0, 0x3C, 0xD8, 0x32, 0xDF, 0, 0}));
}

// Owns a uniquely named temporary directory and removes it with its contents on destruction;
// mkdtemp fills in the XXXXXX, and if it fails the process aborts.
class Folder {
public:
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cobblane-find-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void Touch(const std::string& name) const {
        std::ofstream(std::filesystem::path(root) / name) << "x";
    }
    // Turns each forward slash in root into a backslash and appends the file pattern after one
    // more backslash, so /tmp/d with *.xml gives \tmp\d\*.xml.
    std::wstring Pattern(const std::wstring& filePattern) const {
        std::wstring windows(root.begin(), root.end());
        for (auto& c : windows) {
            if (c == L'/') c = L'\\';
        }
        return windows + L"\\" + filePattern;
    }
    std::string root;
};

// Returns the matched names in the order the search returns them. When folders is given, it
// receives a directory flag at the same index as each name; no match gives an empty list and no
// handle to close.
std::vector<std::wstring> FindAll(const std::wstring& pattern,
                                  std::vector<bool>* folders = nullptr) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.emplace_back(data.cFileName);
        if (folders) folders->push_back((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &data));
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST(WinFileSearch, MatchesPatternsWithoutRegardToCaseInSortedOrder) {
    Folder folder;
    for (const char* name :
         {"b.xml", "A.XML", "c.Xml", "notes.txt", "d.xml.bak", "e.xm", "x1.xml"}) {
        folder.Touch(name);
    }
    std::filesystem::create_directory(std::filesystem::path(folder.root) / "sub.xml");

    std::vector<bool> folders;
    // Expected names are sorted without regard to case and keep their stored case, and d.xml.bak
    // and e.xm are excluded.
    EXPECT_EQ(FindAll(folder.Pattern(L"*.xml"), &folders),
              (std::vector<std::wstring>{L"A.XML", L"b.xml", L"c.Xml", L"sub.xml", L"x1.xml"}));
    EXPECT_EQ(folders, (std::vector<bool>{false, false, false, true, false}));
    // ? matches exactly one character, so x1.xml is left out.
    EXPECT_EQ(FindAll(folder.Pattern(L"?.xml")),
              (std::vector<std::wstring>{L"A.XML", L"b.xml", L"c.Xml"}));
    EXPECT_EQ(FindAll(folder.Pattern(L"NOTES.TXT")), (std::vector<std::wstring>{L"notes.txt"}));
    EXPECT_TRUE(FindAll(folder.Pattern(L"*.png")).empty());
    EXPECT_TRUE(FindAll(folder.Pattern(L"missing\\*.xml")).empty());
}

TEST(WinPath, BackslashesBecomeNativeSeparators) {
    // Each backslash maps to one slash, so a doubled backslash stays doubled.
    EXPECT_EQ(NativePath("\\tmp\\install\\\\config.xml"), "/tmp/install//config.xml");
    EXPECT_EQ(NativePath("relative/a\\b"), "relative/a/b");
}

}  // namespace
