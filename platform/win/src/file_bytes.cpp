/*
 * Reads a whole file into a string. It first checks with std::filesystem that the path is a
 * regular file, then reads it in 64 KiB chunks through a FILE* that FileCloser closes on every
 * return.
 */
#include "file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadFileBytes(const std::string& nativePath, std::string& bytes, std::string& error) {
    // Checked before opening: a folder opens and then fails to read, and a
    // pipe would block the open itself.
    std::error_code kindError;
    const auto status = std::filesystem::status(nativePath, kindError);
    if (!std::filesystem::exists(status)) {
        error = "cannot open " + nativePath + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "cannot read " + nativePath + ": not a file";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(nativePath.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + nativePath + ": " + std::strerror(errno);
        return false;
    }
    std::string read;
    char chunk[1 << 16];
    // fread returns 0 both at end of file and on an error, so the ferror check below tells the two
    // apart.
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
        read.append(chunk, got);
    // Chunks already read are thrown away on an error, because read is local and is moved into
    // bytes only after this check passes.
    if (std::ferror(file.get())) {
        error = "cannot read " + nativePath + ": " + std::strerror(errno);
        return false;
    }
    bytes = std::move(read);
    return true;
}
