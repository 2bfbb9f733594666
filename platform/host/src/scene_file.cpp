/*
 * A scene file is an eight-byte signature, a four-byte format version and then the chunk bytes
 * exactly as given. Writing goes through a .part file renamed over the target; reading checks both
 * preamble fields and returns only the chunk bytes.
 */
#include "host/scene_file.h"

#include <cstdio>
#include <cstring>

namespace HostApp {

namespace {

constexpr char kSignature[8] = {'C', 'B', 'L', 'S', 'C', 'E', 'N', 'E'};
constexpr uint8_t kFormatVersion[4] = {1, 0, 0, 0};
constexpr size_t kPreambleBytes = sizeof kSignature + sizeof kFormatVersion;

}  // namespace

bool WriteSceneFile(const std::string& path, const std::vector<uint8_t>& chunks) {
    // Written beside the target and renamed over it, so a failed save never
    // leaves a half-written scene where the old one was.
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(kSignature, 1, sizeof kSignature, f) == sizeof kSignature &&
              std::fwrite(kFormatVersion, 1, sizeof kFormatVersion, f) == sizeof kFormatVersion &&
              (chunks.empty() || std::fwrite(chunks.data(), 1, chunks.size(), f) == chunks.size());
    // The close result is checked because buffered data is written out then.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
    // The .part file is removed on any failure.
    if (!ok) std::remove(part.c_str());
    return ok;
}

bool ReadSceneFile(const std::string& path, std::vector<uint8_t>& chunks) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    // Reads in 64 KiB blocks until end of file or error.
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    const bool readOk = !std::ferror(f);
    std::fclose(f);
    // A read error, a file shorter than the preamble, or a different signature or version gives
    // false and leaves chunks untouched.
    if (!readOk || bytes.size() < kPreambleBytes ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
        std::memcmp(bytes.data() + sizeof kSignature, kFormatVersion, sizeof kFormatVersion) != 0)
        return false;
    // A file holding only the preamble gives empty chunks.
    chunks.assign(bytes.begin() + kPreambleBytes, bytes.end());
    return true;
}

}  // namespace HostApp
