#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "host/chunk_io.h"
#include "host/mesh.h"

namespace {

constexpr uint16_t kVertexChunk = 0x0100;
constexpr uint16_t kFaceChunk = 0x0110;
// Smoothing group and flags word of each face, in face order. Files without
// it load with both zero.
constexpr uint16_t kFaceAttributeChunk = 0x0120;
constexpr size_t kRecordBytes = 12;
constexpr size_t kAttributeBytes = 8;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are copied as little-endian");

// Writes a record array in pieces that each fit the 32-bit write count.
IOResult WriteRecords(ISave* isave, const std::vector<uint8_t>& bytes) {
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const size_t n = std::min(kPiece, bytes.size() - at);
        ULONG written = 0;
        if (isave->Write(bytes.data() + at, static_cast<ULONG>(n), &written) != IO_OK)
            return IO_ERROR;
    }
    return IO_OK;
}

// The whole open chunk as whole records; false when its length is not a
// whole number of records or the read falls short.
bool ReadRecords(ILoad* iload, size_t recordBytes, std::vector<uint8_t>& bytes) {
    const uint64_t length = iload->CurChunkLength();
    if (length % recordBytes != 0 || length / recordBytes > static_cast<uint64_t>(INT32_MAX))
        return false;
    bytes.resize(static_cast<size_t>(length));
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const size_t n = std::min(kPiece, bytes.size() - at);
        ULONG read = 0;
        if (iload->Read(bytes.data() + at, static_cast<ULONG>(n), &read) != IO_OK) return false;
    }
    return true;
}

}  // namespace

IOResult Mesh::Save(ISave* isave) {
    std::vector<uint8_t> bytes(vertices_.size() * kRecordBytes);
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const float xyz[3] = {vertices_[i].x, vertices_[i].y, vertices_[i].z};
        std::memcpy(bytes.data() + i * kRecordBytes, xyz, kRecordBytes);
    }
    isave->BeginChunk(kVertexChunk);
    IOResult result = WriteRecords(isave, bytes);
    isave->EndChunk();
    if (result != IO_OK) return result;

    bytes.assign(faces_.size() * kRecordBytes, 0);
    for (size_t i = 0; i < faces_.size(); ++i)
        std::memcpy(bytes.data() + i * kRecordBytes, faces_[i].v, kRecordBytes);
    isave->BeginChunk(kFaceChunk);
    result = WriteRecords(isave, bytes);
    isave->EndChunk();
    if (result != IO_OK) return result;

    bytes.assign(faces_.size() * kAttributeBytes, 0);
    for (size_t i = 0; i < faces_.size(); ++i) {
        const uint32_t attributes[2] = {faces_[i].smGroup, faces_[i].flags};
        std::memcpy(bytes.data() + i * kAttributeBytes, attributes, kAttributeBytes);
    }
    isave->BeginChunk(kFaceAttributeChunk);
    result = WriteRecords(isave, bytes);
    isave->EndChunk();
    return result;
}

IOResult Mesh::Load(ILoad* iload) {
    std::vector<Point3> vertices;
    std::vector<Face> faces;
    std::vector<uint8_t> attributes;
    bool haveAttributes = false;
    bool damaged = false;
    std::vector<uint8_t> bytes;
    IOResult opened;
    while ((opened = iload->OpenChunk()) == IO_OK) {
        const uint16_t id = iload->CurChunkID();
        if (id == kVertexChunk || id == kFaceChunk) {
            if (!ReadRecords(iload, kRecordBytes, bytes)) {
                damaged = true;
            } else if (id == kVertexChunk) {
                vertices.resize(bytes.size() / kRecordBytes);
                for (size_t i = 0; i < vertices.size(); ++i) {
                    float xyz[3];
                    std::memcpy(xyz, bytes.data() + i * kRecordBytes, kRecordBytes);
                    vertices[i] = Point3(xyz[0], xyz[1], xyz[2]);
                }
            } else {
                faces.resize(bytes.size() / kRecordBytes);
                for (size_t i = 0; i < faces.size(); ++i)
                    std::memcpy(faces[i].v, bytes.data() + i * kRecordBytes, kRecordBytes);
            }
        } else if (id == kFaceAttributeChunk) {
            haveAttributes = ReadRecords(iload, kAttributeBytes, attributes);
            damaged = damaged || !haveAttributes;
        }
        iload->CloseChunk();
    }
    if (opened == IO_ERROR) damaged = true;
    for (const Face& f : faces)
        for (uint32_t v : f.v)
            if (v >= vertices.size()) damaged = true;
    // Attributes belong to the faces one by one; any other count is damage.
    if (haveAttributes && attributes.size() != faces.size() * kAttributeBytes) damaged = true;
    if (damaged) return IO_ERROR;
    if (haveAttributes)
        for (size_t i = 0; i < faces.size(); ++i) {
            uint32_t values[2];
            std::memcpy(values, attributes.data() + i * kAttributeBytes, kAttributeBytes);
            faces[i].smGroup = values[0];
            faces[i].flags = values[1];
        }
    vertices_ = std::move(vertices);
    faces_ = std::move(faces);
    // Map channels are not stored: they would no longer match the faces.
    maps_.clear();
    for (MeshMap& map : hiddenMaps_) map = MeshMap();
    return IO_OK;
}
