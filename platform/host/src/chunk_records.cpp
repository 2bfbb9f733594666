/*
 * Moves a chunk's whole payload in pieces of at most 2^30 bytes, so each ULONG count fits.
 * WriteRecordChunk always pairs BeginChunk with EndChunk. ReadRecords sizes its vector from the
 * open chunk's length before reading.
 */
#include "chunk_records.h"

#include <algorithm>
#include <climits>

namespace HostApp {

namespace {

// The most one call moves: read and write counts are 32 bits.
constexpr size_t kPiece = size_t{1} << 30;

}  // namespace

IOResult WriteRecordChunk(ISave* isave, uint16_t id, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    IOResult result = IO_OK;
    isave->BeginChunk(id);
    // Stops at the first failed piece; for example, a size of 3·2^30 + 5 makes four writes: 2^30,
    // 2^30, 2^30 and 5.
    for (size_t at = 0; at < size && result == IO_OK; at += kPiece) {
        const size_t n = std::min(kPiece, size - at);
        ULONG written = 0;
        result = isave->Write(bytes + at, static_cast<ULONG>(n), &written);
    }
    // Runs even after a failed write, so the saver's open chunks stay balanced.
    isave->EndChunk();
    return result == IO_OK ? IO_OK : IO_ERROR;
}

bool ReadRecords(ILoad* iload, size_t recordBytes, std::vector<uint8_t>& bytes) {
    const uint64_t length = iload->CurChunkLength();
    // For example, a length of 24 with recordBytes 12 gives 2 records, while a length of 25 is
    // refused.
    if (length % recordBytes != 0 || length / recordBytes > static_cast<uint64_t>(INT32_MAX))
        return false;
    bytes.resize(static_cast<size_t>(length));
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const size_t n = std::min(kPiece, bytes.size() - at);
        ULONG read = 0;
        // Any short read returns IO_ERROR from the loader, so a shortfall in one piece fails the
        // whole call.
        if (iload->Read(bytes.data() + at, static_cast<ULONG>(n), &read) != IO_OK) return false;
    }
    return true;
}

}  // namespace HostApp
