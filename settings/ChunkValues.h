// Value chunks of the scene file: one chunk per value, little-endian fields
// written one by one, and readers that assign only after a complete read.
//
// Writers open, write and close their chunk and answer the first failing
// result (the chunk is closed either way). Readers work on the chunk the
// caller opened; they read the value's width from its start (longer chunks
// are read as far as the value goes), and on a short or failed read answer
// false and leave the output as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/Point3D.h"
#include "host_sdk.h"

namespace Cobblane {

IOResult WriteBoolChunk(ISave* isave, uint16_t id, bool value);
IOResult WriteInt32Chunk(ISave* isave, uint16_t id, int32_t value);
IOResult WriteFloatChunk(ISave* isave, uint16_t id, float value);
IOResult WriteDoubleChunk(ISave* isave, uint16_t id, double value);
IOResult WritePointChunk(ISave* isave, uint16_t id, const DistributionLibrary::Point3D& value);
IOResult WriteStringChunk(ISave* isave, uint16_t id, const std::wstring& value);
// Any number of bytes, in writes that each fit the 32-bit write count.
IOResult WriteBytesChunk(ISave* isave, uint16_t id, const std::vector<uint8_t>& bytes);

// A stored bool is true for any byte other than 0.
bool ReadBool(ILoad* iload, bool& value);
bool ReadInt32(ILoad* iload, int32_t& value);
bool ReadFloat(ILoad* iload, float& value);
bool ReadDouble(ILoad* iload, double& value);
bool ReadPoint(ILoad* iload, DistributionLibrary::Point3D& value);
bool ReadString(ILoad* iload, std::wstring& value);
// count records of recordBytes each from the chunk's start, into bytes.
// Refuses (false, bytes untouched) when the chunk is shorter than that, so a
// count read elsewhere never sizes more memory than the chunk holds; running
// out of memory is a refusal too.
bool ReadRecords(ILoad* iload, uint64_t count, size_t recordBytes, std::vector<uint8_t>& bytes);

// Little-endian int32 arrays, as count and index chunks store them.
std::vector<uint8_t> EncodeInt32s(const std::vector<int32_t>& values);
std::vector<int32_t> DecodeInt32s(const std::vector<uint8_t>& bytes);
// Little-endian float arrays, as corners and boxes store them.
std::vector<uint8_t> EncodeFloats(const std::vector<float>& values);
std::vector<float> DecodeFloats(const std::vector<uint8_t>& bytes);

// Runs writes in order and keeps the first failure; once one failed, the later
// ones are not made. Running out of memory while preparing a write is a
// failure too. Each write opens and closes its own chunks.
class WriteSequence {
public:
    explicit WriteSequence(ISave* isave) : isave_(isave) {}
    // write(isave) -> IOResult.
    template <class Write>
    WriteSequence& Then(Write write) {
        if (result_ != IO_OK) return *this;
        try {
            result_ = write(isave_);
        } catch (const std::bad_alloc&) {
            result_ = IO_ERROR;
        }
        return *this;
    }
    WriteSequence& Bool(uint16_t id, bool v) {
        return Then([&](ISave* s) { return WriteBoolChunk(s, id, v); });
    }
    WriteSequence& Int32(uint16_t id, int32_t v) {
        return Then([&](ISave* s) { return WriteInt32Chunk(s, id, v); });
    }
    WriteSequence& Float(uint16_t id, float v) {
        return Then([&](ISave* s) { return WriteFloatChunk(s, id, v); });
    }
    WriteSequence& Double(uint16_t id, double v) {
        return Then([&](ISave* s) { return WriteDoubleChunk(s, id, v); });
    }
    WriteSequence& Point(uint16_t id, const DistributionLibrary::Point3D& v) {
        return Then([&](ISave* s) { return WritePointChunk(s, id, v); });
    }
    WriteSequence& String(uint16_t id, const std::wstring& v) {
        return Then([&](ISave* s) { return WriteStringChunk(s, id, v); });
    }
    IOResult Result() const { return result_; }

private:
    ISave* isave_;
    IOResult result_ = IO_OK;
};

// Closes the chunk it was made for however the reading of it ends.
class ChunkCloser {
public:
    explicit ChunkCloser(ILoad* iload) : iload_(iload) {}
    ~ChunkCloser() { iload_->CloseChunk(); }
    ChunkCloser(const ChunkCloser&) = delete;
    ChunkCloser& operator=(const ChunkCloser&) = delete;

private:
    ILoad* iload_;
};

// Calls handle(id) for each chunk of the current level, with that chunk open.
template <class Handle>
void ForEachChunk(ILoad* iload, Handle handle) {
    while (iload->OpenChunk() == IO_OK) {
        ChunkCloser closer(iload);
        handle(iload->CurChunkID());
    }
}

}  // namespace Cobblane
