/*
 * Stores single values as chunks through ISave and reads them back through ILoad, using
 * little-endian byte order for integers and raw IEEE bit patterns for floats and doubles. Each
 * writer opens a chunk, writes, and closes it. The readers fail unless exactly the expected number
 * of bytes arrives. Arrays are turned into bytes with the Encode functions and written with
 * WriteBytesChunk, then read with ReadRecords and turned back with the Decode functions. Transfers
 * larger than 1 GiB are split so that each call's byte count fits the 32-bit interface.
 */
#include "settings/ChunkValues.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Cobblane {

namespace {

// Largest single write or read; the interfaces count bytes in 32 bits.
constexpr size_t kPieceBytes = size_t{1} << 30;

// Writes least significant byte first: 0x01020304 with 4 bytes gives 04 03 02 01.
void PutU64(uint8_t* out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetU64(const uint8_t* in, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
    return v;
}

uint32_t FloatBits(float v) {
    uint32_t bits;
    // memcpy copies the bit pattern without any numeric conversion, and does so without
    // type-punning through pointers.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

uint64_t DoubleBits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

IOResult WriteAll(ISave* isave, const uint8_t* data, size_t size) {
    // A 3 GiB buffer goes out as three 1 GiB writes.
    for (size_t at = 0; at < size; at += kPieceBytes) {
        const size_t n = std::min(kPieceBytes, size - at);
        ULONG written = 0;
        const IOResult result = isave->Write(data + at, static_cast<ULONG>(n), &written);
        if (result != IO_OK) return result;
        // A short write counts as an error, even when Write reports IO_OK.
        if (written != n) return IO_ERROR;
    }
    return IO_OK;
}

bool ReadAll(ILoad* iload, uint8_t* data, size_t size) {
    for (size_t at = 0; at < size; at += kPieceBytes) {
        const size_t n = std::min(kPieceBytes, size - at);
        ULONG read = 0;
        if (iload->Read(data + at, static_cast<ULONG>(n), &read) != IO_OK || read != n)
            return false;
    }
    return true;
}

IOResult WriteChunk(ISave* isave, uint16_t id, const uint8_t* data, size_t size) {
    isave->BeginChunk(id);
    const IOResult result = WriteAll(isave, data, size);
    // EndChunk runs even after a failed write, so chunk nesting stays balanced.
    isave->EndChunk();
    return result;
}

// N comes from the array type, so the read size always matches the buffer.
template <size_t N>
bool ReadFixed(ILoad* iload, uint8_t (&bytes)[N]) {
    return ReadAll(iload, bytes, N);
}

}  // namespace

IOResult WriteBoolChunk(ISave* isave, uint16_t id, bool value) {
    const uint8_t byte = value ? 1 : 0;
    return WriteChunk(isave, id, &byte, 1);
}

IOResult WriteInt32Chunk(ISave* isave, uint16_t id, int32_t value) {
    uint8_t bytes[4];
    // Negative values go out as two's complement: -1 becomes FF FF FF FF.
    PutU64(bytes, static_cast<uint32_t>(value), 4);
    return WriteChunk(isave, id, bytes, 4);
}

IOResult WriteFloatChunk(ISave* isave, uint16_t id, float value) {
    uint8_t bytes[4];
    PutU64(bytes, FloatBits(value), 4);
    return WriteChunk(isave, id, bytes, 4);
}

IOResult WriteDoubleChunk(ISave* isave, uint16_t id, double value) {
    uint8_t bytes[8];
    PutU64(bytes, DoubleBits(value), 8);
    return WriteChunk(isave, id, bytes, 8);
}

IOResult WritePointChunk(ISave* isave, uint16_t id, const DistributionLibrary::Point3D& value) {
    uint8_t bytes[24];
    PutU64(bytes, DoubleBits(value.x), 8);
    PutU64(bytes + 8, DoubleBits(value.y), 8);
    PutU64(bytes + 16, DoubleBits(value.z), 8);
    return WriteChunk(isave, id, bytes, 24);
}

IOResult WriteStringChunk(ISave* isave, uint16_t id, const std::wstring& value) {
    isave->BeginChunk(id);
    const IOResult result = isave->WriteWString(value);
    isave->EndChunk();
    return result;
}

IOResult WriteBytesChunk(ISave* isave, uint16_t id, const std::vector<uint8_t>& bytes) {
    return WriteChunk(isave, id, bytes.data(), bytes.size());
}

bool ReadBool(ILoad* iload, bool& value) {
    uint8_t bytes[1];
    if (!ReadFixed(iload, bytes)) return false;
    // Any nonzero byte reads as true.
    value = bytes[0] != 0;
    return true;
}

bool ReadInt32(ILoad* iload, int32_t& value) {
    uint8_t bytes[4];
    if (!ReadFixed(iload, bytes)) return false;
    // Casting through uint32_t restores the sign: FF FF FF FF reads back as -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(GetU64(bytes, 4)));
    return true;
}

bool ReadFloat(ILoad* iload, float& value) {
    uint8_t bytes[4];
    if (!ReadFixed(iload, bytes)) return false;
    const uint32_t bits = static_cast<uint32_t>(GetU64(bytes, 4));
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ReadDouble(ILoad* iload, double& value) {
    uint8_t bytes[8];
    if (!ReadFixed(iload, bytes)) return false;
    const uint64_t bits = GetU64(bytes, 8);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ReadPoint(ILoad* iload, DistributionLibrary::Point3D& value) {
    uint8_t bytes[24];
    if (!ReadFixed(iload, bytes)) return false;
    double xyz[3];
    for (int i = 0; i < 3; ++i) {
        const uint64_t bits = GetU64(bytes + 8 * i, 8);
        std::memcpy(&xyz[i], &bits, sizeof(double));
    }
    value = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool ReadString(ILoad* iload, std::wstring& value) {
    try {
        std::wstring text;
        if (iload->ReadWStringChunk(text) != IO_OK) return false;
        // value is changed only on success; an allocation failure is reported as false.
        value = std::move(text);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadRecords(ILoad* iload, uint64_t count, size_t recordBytes, std::vector<uint8_t>& bytes) {
    const uint64_t length = iload->CurChunkLength();
    // Dividing instead of multiplying keeps count * recordBytes from overflowing. With a chunk
    // length of 100 and 12-byte records, at most 8 records pass, so a count of 9 is rejected. A
    // record size of zero is refused before the division.
    if (recordBytes == 0 || count > length / recordBytes) return false;
    try {
        std::vector<uint8_t> read(static_cast<size_t>(count * recordBytes));
        if (!ReadAll(iload, read.data(), read.size())) return false;
        // bytes is left unchanged on every failure path.
        bytes = std::move(read);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

std::vector<uint8_t> EncodeInt32s(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        PutU64(bytes.data() + 4 * i, static_cast<uint32_t>(values[i]), 4);
    return bytes;
}

std::vector<int32_t> DecodeInt32s(const std::vector<uint8_t>& bytes) {
    // Trailing bytes beyond a multiple of 4 are dropped: 10 bytes give 2 values.
    std::vector<int32_t> values(bytes.size() / 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int32_t>(static_cast<uint32_t>(GetU64(bytes.data() + 4 * i, 4)));
    return values;
}

std::vector<uint8_t> EncodeFloats(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i) PutU64(bytes.data() + 4 * i, FloatBits(values[i]), 4);
    return bytes;
}

std::vector<float> DecodeFloats(const std::vector<uint8_t>& bytes) {
    std::vector<float> values(bytes.size() / 4);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t bits = static_cast<uint32_t>(GetU64(bytes.data() + 4 * i, 4));
        std::memcpy(&values[i], &bits, sizeof(float));
    }
    return values;
}

}  // namespace Cobblane
