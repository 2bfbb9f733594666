// Tools for tests that need chunk files the writer would never make: crafted
// by hand, truncated or corrupted, and parsed back into a tree to compare.
// Plug-in code never includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HostApp {

// Builds chunk bytes in the scene file's form. Lengths are set as chunks
// close; Bytes() closes whatever is still open.
class ChunkCraft {
public:
    // Opens a chunk that holds chunks.
    ChunkCraft& Begin(uint16_t id);
    ChunkCraft& End();
    // A whole chunk of bytes.
    ChunkCraft& Data(uint16_t id, const std::vector<uint8_t>& body);
    // Bytes appended as they stand, outside any header (a torn or foreign tail).
    ChunkCraft& Raw(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Bytes() const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

// Little-endian bodies.
std::vector<uint8_t> BytesOfInt32(int32_t v);
std::vector<uint8_t> BytesOfFloat(float v);
std::vector<uint8_t> BytesOfDouble(double v);
std::vector<uint8_t> BytesOfWString(const std::wstring& text);
std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts);

// One parsed chunk.
struct ChunkNode {
    uint16_t id = 0;
    bool holdsChunks = false;
    // Offset of its header in the parsed bytes.
    size_t offset = 0;
    std::vector<uint8_t> body;  // chunks of bytes only
    std::vector<ChunkNode> children;
};

// Parses a whole chunk sequence; false when any header is damaged.
bool ParseChunks(const std::vector<uint8_t>& bytes, std::vector<ChunkNode>& out);
// The first chunk reached by following ids level by level; null if none.
const ChunkNode* FindChunk(const std::vector<ChunkNode>& chunks, const std::vector<uint16_t>& path);
// Ids, nesting and body sizes as one line: "0[4] 43{11[8] 12{}}".
std::string DescribeChunks(const std::vector<ChunkNode>& chunks);

// Damage. Offsets are header offsets as ParseChunks reports them.
std::vector<uint8_t> Truncated(const std::vector<uint8_t>& bytes, size_t size);
void SetChunkId(std::vector<uint8_t>& bytes, size_t offset, uint16_t id);
void SetChunkLength(std::vector<uint8_t>& bytes, size_t offset, uint64_t length);

}  // namespace HostApp
