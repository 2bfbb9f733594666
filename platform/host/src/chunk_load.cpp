/*
 * Reads a nested chunk format straight from one borrowed byte buffer, without copying it.
 * OpenChunk parses the next header at the innermost open level, or at the top level when nothing
 * is open. It moves that level's cursor past the whole chunk and pushes a record for the new
 * chunk. Read and ReadWStringChunk take bytes only from an innermost chunk that holds data, and
 * CloseChunk pops it. Because the parent's cursor has already skipped the chunk, a chunk may be
 * closed unread.
 */
#include <algorithm>
#include <cstring>

#include "host/scene_file.h"
#include "utf16.h"

namespace HostApp {

// A null buffer counts as empty, so OpenChunk then returns IO_END at once.
ChunkLoad::ChunkLoad(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

IOResult ChunkLoad::OpenChunk() {
    size_t* cursor = &topCursor_;
    size_t end = size_;
    if (!open_.empty()) {
        Open& level = open_.back();
        // A data chunk has no child chunks, so asking it for one ends the level rather than
        // failing.
        if (!level.holdsChunks) return IO_END;
        cursor = &level.cursor;
        end = level.end;
    }
    if (*cursor >= end) return IO_END;
    const size_t at = *cursor;
    const size_t room = end - at;
    // For a truncated header, the cursor jumps to the level's end, so the bad bytes are not parsed
    // again and later calls return IO_END.
    if (room < kChunkHeaderBytes) {
        *cursor = end;
        return IO_ERROR;
    }
    const uint8_t* h = data_ + at;
    // Header layout, little-endian: the id is in bytes 0-1, the flags in bytes 2-3 and the 64-bit
    // payload length in bytes 4 to 11.
    const uint16_t id = static_cast<uint16_t>(h[0] | (h[1] << 8));
    const uint16_t flags = static_cast<uint16_t>(h[2] | (h[3] << 8));
    uint64_t length = 0;
    // Builds the length from the high byte down; for example, bytes 4..11 of 10 00 00 00 00 00 00
    // 00 give 16.
    for (int i = 7; i >= 0; --i) length = (length << 8) | h[4 + i];
    // room is at least the header size, so subtracting cannot wrap, and comparing this way never
    // overflows at + length. Any flag bit other than kChunkHoldsChunks also rejects the chunk.
    if (length > room - kChunkHeaderBytes || (flags & ~kChunkHoldsChunks) != 0) {
        *cursor = end;
        return IO_ERROR;
    }
    const size_t begin = at + kChunkHeaderBytes;
    const size_t chunkEnd = begin + static_cast<size_t>(length);
    *cursor = chunkEnd;
    open_.push_back({id, (flags & kChunkHoldsChunks) != 0, begin, chunkEnd, begin});
    return IO_OK;
}

uint16_t ChunkLoad::CurChunkID() { return open_.empty() ? 0 : open_.back().id; }

uint64_t ChunkLoad::CurChunkLength() {
    return open_.empty() ? 0 : open_.back().end - open_.back().begin;
}

IOResult ChunkLoad::CloseChunk() {
    if (open_.empty()) return IO_ERROR;
    open_.pop_back();
    return IO_OK;
}

IOResult ChunkLoad::Read(void* buf, ULONG nbytes, ULONG* nread) {
    if (nread) *nread = 0;
    if (open_.empty() || open_.back().holdsChunks) return IO_ERROR;
    Open& chunk = open_.back();
    // Copies no more than the chunk has left; a short read still copies and reports the bytes it
    // found, but returns IO_ERROR.
    const size_t n = std::min<size_t>(nbytes, chunk.end - chunk.cursor);
    if (n > 0) std::memcpy(buf, data_ + chunk.cursor, n);
    chunk.cursor += n;
    if (nread) *nread = static_cast<ULONG>(n);
    return n == nbytes ? IO_OK : IO_ERROR;
}

IOResult ChunkLoad::ReadWStringChunk(MSTR& str) {
    if (open_.empty() || open_.back().holdsChunks) return IO_ERROR;
    Open& chunk = open_.back();
    const size_t size = chunk.end - chunk.cursor;
    // UTF-16LE needs an even byte count; on an odd count the cursor is left where it was.
    if (size % 2 != 0) return IO_ERROR;
    str = HostText::FromUtf16Le(data_ + chunk.cursor, size);
    chunk.cursor = chunk.end;
    return IO_OK;
}

}  // namespace HostApp
