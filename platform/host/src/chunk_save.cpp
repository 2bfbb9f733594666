/*
 * Builds the chunk format into an in-memory byte vector. BeginChunk appends a header with a zero
 * length and pushes its offset; EndChunk pops that offset and patches in the length of everything
 * appended since. A chunk holds either child chunks or data bytes, not both. Mixing them, or
 * calling EndChunk with nothing open, sets fault_ rather than failing the call. Writes whose index
 * reaches failFrom_ fail, to simulate errors.
 */
#include <algorithm>
#include <cstring>

#include "host/scene_file.h"
#include "utf16.h"

namespace HostApp {

namespace {

void PutHeader(std::vector<uint8_t>& out, uint16_t id) {
    // Only the id bytes are set here. The length stays zero until EndChunk, and the holds-chunks
    // flag is set by the first child's BeginChunk.
    const uint8_t header[kChunkHeaderBytes] = {static_cast<uint8_t>(id & 0xFF),
                                               static_cast<uint8_t>(id >> 8)};
    out.insert(out.end(), header, header + kChunkHeaderBytes);
}

}  // namespace

void ChunkSave::BeginChunk(uint16_t id) {
    if (!open_.empty()) {
        Open& parent = open_.back();
        // A child begun inside a chunk that already has data is recorded as a fault, but its
        // header is still written.
        if (parent.holdsBytes) {
            fault_ = true;
        } else if (!parent.holdsChunks) {
            parent.holdsChunks = true;
            // Sets the flag in the low flags byte at header offset 2; the loader rejects any other
            // flag bit.
            bytes_[parent.header + 2] |= kChunkHoldsChunks;
        }
    }
    open_.push_back({bytes_.size(), false, false});
    PutHeader(bytes_, id);
}

void ChunkSave::EndChunk() {
    if (open_.empty()) {
        fault_ = true;
        return;
    }
    const size_t header = open_.back().header;
    open_.pop_back();
    // Counts everything after this header, nested headers included; for example, a chunk holding 5
    // data bytes gets length 5.
    uint64_t length = bytes_.size() - header - kChunkHeaderBytes;
    // Stores the length little-endian in header bytes 4 to 11, the layout ChunkLoad parses.
    for (size_t i = 0; i < 8; ++i, length >>= 8)
        bytes_[header + 4 + i] = static_cast<uint8_t>(length & 0xFF);
}

bool ChunkSave::CanWriteBytes() {
    // Every attempt takes an index, failed or not. With failFrom_ = 2, the first two writes
    // succeed and the third and later fail.
    const size_t index = writes_++;
    if (open_.empty() || open_.back().holdsChunks) {
        fault_ = true;
        return false;
    }
    // An injected failure is not a fault and does not mark the chunk as holding data.
    if (index >= failFrom_) return false;
    open_.back().holdsBytes = true;
    return true;
}

IOResult ChunkSave::Write(const void* buf, ULONG nbytes, ULONG* nwrit) {
    if (nwrit) *nwrit = 0;
    if (!CanWriteBytes()) return IO_ERROR;
    const auto* bytes = static_cast<const uint8_t*>(buf);
    if (nbytes > 0) bytes_.insert(bytes_.end(), bytes, bytes + nbytes);
    if (nwrit) *nwrit = nbytes;
    return IO_OK;
}

IOResult ChunkSave::WriteWString(const MSTR& str) {
    if (!CanWriteBytes()) return IO_ERROR;
    const std::vector<uint8_t> units = HostText::ToUtf16Le(str);
    bytes_.insert(bytes_.end(), units.begin(), units.end());
    return IO_OK;
}

}  // namespace HostApp
