/*
 * Builds chunk bytes by hand and takes them apart again for tests. ChunkCraft appends headers and
 * bodies to one buffer, keeping a stack of the header offsets of chunks still open; End patches
 * each length once the body is known. ParseChunks turns bytes into a tree of ChunkNode, which
 * FindChunk walks by id path and DescribeChunks prints. The Set and Truncated helpers damage
 * finished bytes in place or in a copy.
 */
#include "host/chunk_craft.h"

#include <algorithm>
#include <cstring>

#include "host/scene_file.h"
#include "utf16.h"

namespace HostApp {

namespace {

// Twelve bytes, matching kChunkHeaderBytes: id and flags low byte first, then the 64-bit length
// least significant byte first.
void PutHeader(std::vector<uint8_t>& out, uint16_t id, uint16_t flags, uint64_t length) {
    out.push_back(static_cast<uint8_t>(id & 0xFF));
    out.push_back(static_cast<uint8_t>(id >> 8));
    out.push_back(static_cast<uint8_t>(flags & 0xFF));
    out.push_back(static_cast<uint8_t>(flags >> 8));
    for (int i = 0; i < 8; ++i, length >>= 8) out.push_back(static_cast<uint8_t>(length & 0xFF));
}

template <class T>
std::vector<uint8_t> LittleEndian(T v) {
    // A raw memory copy is the little-endian encoding only on a little-endian build, so any other
    // build fails here.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the copy is the encoding");
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &v, sizeof(T));
    return out;
}

// Reads chunks back to back from begin up to end, recursing into bodies that hold chunks. False on
// a header cut short, a length running past end, or any flag bit but bit 0; nodes parsed before a
// failure stay in out.
bool ParseLevel(const std::vector<uint8_t>& bytes, size_t begin, size_t end,
                std::vector<ChunkNode>& out) {
    size_t at = begin;
    while (at < end) {
        if (end - at < kChunkHeaderBytes) return false;
        ChunkNode node;
        node.offset = at;
        node.id = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        const uint16_t flags = static_cast<uint16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        uint64_t length = 0;
        // Walks from the last length byte down, so the first byte ends up least significant.
        for (int i = 7; i >= 0; --i)
            length = (length << 8) | bytes[at + 4 + static_cast<size_t>(i)];
        const size_t bodyBegin = at + kChunkHeaderBytes;
        // Comparing against the room left avoids overflowing bodyBegin + length: with end 20 and a
        // header at 0, room is 8, so length 9 fails.
        if (length > end - bodyBegin || (flags & ~kChunkHoldsChunks) != 0) return false;
        const size_t bodyEnd = bodyBegin + static_cast<size_t>(length);
        node.holdsChunks = (flags & kChunkHoldsChunks) != 0;
        if (node.holdsChunks) {
            if (!ParseLevel(bytes, bodyBegin, bodyEnd, node.children)) return false;
        } else {
            node.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(bodyBegin),
                             bytes.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
        }
        out.push_back(std::move(node));
        at = bodyEnd;
    }
    return true;
}

void Describe(const std::vector<ChunkNode>& chunks, std::string& out) {
    bool first = true;
    for (const ChunkNode& c : chunks) {
        if (!first) out += ' ';
        first = false;
        out += std::to_string(c.id);
        if (c.holdsChunks) {
            out += '{';
            Describe(c.children, out);
            out += '}';
        } else {
            out += '[' + std::to_string(c.body.size()) + ']';
        }
    }
}

}  // namespace

// Remembers where the header starts and writes length 0 for End to patch.
ChunkCraft& ChunkCraft::Begin(uint16_t id) {
    open_.push_back(bytes_.size());
    PutHeader(bytes_, id, kChunkHoldsChunks, 0);
    return *this;
}

// With nothing open, End does nothing. The length is every byte after the header: header at 0 and
// 30 bytes written give 18.
ChunkCraft& ChunkCraft::End() {
    if (open_.empty()) return *this;
    const size_t header = open_.back();
    open_.pop_back();
    SetChunkLength(bytes_, header, bytes_.size() - header - kChunkHeaderBytes);
    return *this;
}

ChunkCraft& ChunkCraft::Data(uint16_t id, const std::vector<uint8_t>& body) {
    PutHeader(bytes_, id, 0, body.size());
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
}

ChunkCraft& ChunkCraft::Raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Closes the open chunks on a copy, so this builder stays open for more chunks.
std::vector<uint8_t> ChunkCraft::Bytes() const {
    ChunkCraft closed = *this;
    while (!closed.open_.empty()) closed.End();
    return closed.bytes_;
}

std::vector<uint8_t> BytesOfInt32(int32_t v) { return LittleEndian(v); }
std::vector<uint8_t> BytesOfFloat(float v) { return LittleEndian(v); }
std::vector<uint8_t> BytesOfDouble(double v) { return LittleEndian(v); }
std::vector<uint8_t> BytesOfWString(const std::wstring& text) { return HostText::ToUtf16Le(text); }

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool ParseChunks(const std::vector<uint8_t>& bytes, std::vector<ChunkNode>& out) {
    out.clear();
    return ParseLevel(bytes, 0, bytes.size(), out);
}

// Each id picks the first chunk with that id at its level; the next id searches that chunk's
// children, so an id under a byte chunk finds nothing. An empty path gives null.
const ChunkNode* FindChunk(const std::vector<ChunkNode>& chunks,
                           const std::vector<uint16_t>& path) {
    const std::vector<ChunkNode>* level = &chunks;
    const ChunkNode* found = nullptr;
    for (uint16_t id : path) {
        found = nullptr;
        for (const ChunkNode& c : *level) {
            if (c.id == id) {
                found = &c;
                break;
            }
        }
        if (!found) return nullptr;
        level = &found->children;
    }
    return found;
}

// Ids in decimal, a chunk-holding chunk's children in braces, a byte chunk's body size in
// brackets: "1{2[4] 3{}}".
std::string DescribeChunks(const std::vector<ChunkNode>& chunks) {
    std::string out;
    Describe(chunks, out);
    return out;
}

// A size beyond the bytes keeps them all.
std::vector<uint8_t> Truncated(const std::vector<uint8_t>& bytes, size_t size) {
    return std::vector<uint8_t>(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

// at() throws out_of_range when the id's two bytes lie past the end.
void SetChunkId(std::vector<uint8_t>& bytes, size_t offset, uint16_t id) {
    bytes.at(offset) = static_cast<uint8_t>(id & 0xFF);
    bytes.at(offset + 1) = static_cast<uint8_t>(id >> 8);
}

// Rewrites bytes offset + 4 to offset + 11, the header's length field, least significant first.
void SetChunkLength(std::vector<uint8_t>& bytes, size_t offset, uint64_t length) {
    for (size_t i = 0; i < 8; ++i, length >>= 8)
        bytes.at(offset + 4 + i) = static_cast<uint8_t>(length & 0xFF);
}

}  // namespace HostApp
