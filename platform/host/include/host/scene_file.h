// The host's scene-file chunks, in memory and on disk: the writer and reader
// that a plug-in's Save and Load receive, with what tests need to watch them
// (nesting, write failures). Plug-in code never includes it.
//
// Chunk form: id (uint16), flags (uint16, bit 0 set when the body holds
// chunks), body length (uint64), then the body; all little-endian. A chunk
// that holds chunks holds nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/chunk_io.h"

namespace HostApp {

constexpr size_t kChunkHeaderBytes = 12;
constexpr uint16_t kChunkHoldsChunks = 1;

// Writes chunks into memory.
class ChunkSave : public ISave {
public:
    // Writing bytes into a chunk that holds chunks (or at the top level), a
    // chunk inside one that holds bytes, and an EndChunk with nothing open
    // are nesting faults: the write fails or the call is ignored, and
    // Balanced() answers false from then on.
    void BeginChunk(uint16_t id) override;
    void EndChunk() override;
    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override;
    IOResult WriteWString(const MSTR& str) override;

    // Write number index (0-based, counting Write and WriteWString calls) and
    // every later one fail and write nothing, as on a full disk.
    void FailWritesFrom(size_t index) { failFrom_ = index; }
    // Write calls made so far, failed ones included.
    size_t WriteCount() const { return writes_; }
    // True while no nesting fault happened and every opened chunk is closed.
    bool Balanced() const { return !fault_ && open_.empty(); }
    size_t OpenDepth() const { return open_.size(); }
    // The chunks written; lengths of chunks still open are not yet set.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    struct Open {
        size_t header;
        bool holdsChunks;
        bool holdsBytes;
    };
    bool CanWriteBytes();

    std::vector<uint8_t> bytes_;
    std::vector<Open> open_;
    size_t writes_ = 0;
    size_t failFrom_ = SIZE_MAX;
    bool fault_ = false;
};

// Reads chunks from memory. Every length is checked against the chunk that
// holds it, so no header can send a reader outside the bytes it was given.
class ChunkLoad : public ILoad {
public:
    // The bytes must outlive the reader.
    ChunkLoad(const uint8_t* data, size_t size);
    explicit ChunkLoad(const std::vector<uint8_t>& bytes) : ChunkLoad(bytes.data(), bytes.size()) {}

    IOResult OpenChunk() override;
    uint16_t CurChunkID() override;
    uint64_t CurChunkLength() override;
    IOResult CloseChunk() override;
    IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override;
    IOResult ReadWStringChunk(MSTR& str) override;

    size_t OpenDepth() const { return open_.size(); }

private:
    struct Open {
        uint16_t id;
        bool holdsChunks;
        size_t begin;
        size_t end;
        // Next header (chunks) or next byte to read (bytes).
        size_t cursor;
    };

    const uint8_t* data_;
    size_t size_;
    // Cursor of the top level.
    size_t topCursor_ = 0;
    std::vector<Open> open_;
};

// Scene files on disk: a signature and a format version, then the top-level
// chunks. Paths are native and UTF-8. Both answer false on any failure; a
// failed write leaves no partial file under path.
bool WriteSceneFile(const std::string& path, const std::vector<uint8_t>& chunks);
bool ReadSceneFile(const std::string& path, std::vector<uint8_t>& chunks);

}  // namespace HostApp
