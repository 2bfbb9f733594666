/*
 * Saves and loads a mesh as three record chunks: vertices as three floats, faces as three vertex
 * indices, and each face's smoothing group and flags. Loading reads every chunk into locals and
 * replaces the mesh only after all checks pass, so a damaged file leaves the mesh unchanged. Map
 * channels are not saved, and they are cleared on load.
 */
#include <cstring>
#include <vector>

#include "chunk_records.h"
#include "host/mesh.h"

namespace {

constexpr uint16_t kVertexChunk = 0x0100;
constexpr uint16_t kFaceChunk = 0x0110;
// Smoothing group and flags word of each face, in face order. Files without
// it load with both zero.
constexpr uint16_t kFaceAttributeChunk = 0x0120;
// Three 4-byte values: floats for a vertex, indices for a face.
constexpr size_t kRecordBytes = 12;
constexpr size_t kAttributeBytes = 8;

// Records are raw memory copies, so this only builds where memory is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are copied as little-endian");

}  // namespace

IOResult Mesh::Save(ISave* isave) {
    std::vector<uint8_t> bytes(vertices_.size() * kRecordBytes);
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const float xyz[3] = {vertices_[i].x, vertices_[i].y, vertices_[i].z};
        std::memcpy(bytes.data() + i * kRecordBytes, xyz, kRecordBytes);
    }
    IOResult result = HostApp::WriteRecordChunk(isave, kVertexChunk, bytes.data(), bytes.size());
    if (result != IO_OK) return result;

    // assign both resizes the buffer and zeroes it for reuse.
    bytes.assign(faces_.size() * kRecordBytes, 0);
    for (size_t i = 0; i < faces_.size(); ++i)
        std::memcpy(bytes.data() + i * kRecordBytes, faces_[i].v, kRecordBytes);
    result = HostApp::WriteRecordChunk(isave, kFaceChunk, bytes.data(), bytes.size());
    if (result != IO_OK) return result;

    bytes.assign(faces_.size() * kAttributeBytes, 0);
    for (size_t i = 0; i < faces_.size(); ++i) {
        const uint32_t attributes[2] = {faces_[i].smGroup, faces_[i].flags};
        std::memcpy(bytes.data() + i * kAttributeBytes, attributes, kAttributeBytes);
    }
    return HostApp::WriteRecordChunk(isave, kFaceAttributeChunk, bytes.data(), bytes.size());
}

IOResult Mesh::Load(ILoad* iload) {
    std::vector<Point3> vertices;
    std::vector<Face> faces;
    std::vector<uint8_t> attributes;
    bool haveAttributes = false;
    bool damaged = false;
    std::vector<uint8_t> bytes;
    // The callback ignores unknown chunk IDs, and a repeated chunk replaces the data from an
    // earlier one.
    const IOResult ended = HostApp::ForEachChunk(iload, [&](uint16_t id) {
        if (id == kVertexChunk || id == kFaceChunk) {
            if (!HostApp::ReadRecords(iload, kRecordBytes, bytes)) {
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
            haveAttributes = HostApp::ReadRecords(iload, kAttributeBytes, attributes);
            damaged = damaged || !haveAttributes;
        }
    });
    // An error from the chunk walk counts as damage even when every chunk was read.
    if (ended == IO_ERROR) damaged = true;
    // Every face index must name a loaded vertex; for example, face (0,1,5) with five vertices,
    // indices 0 to 4, is rejected.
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
    // Only here is the mesh changed, with vertices and faces swapped in together.
    vertices_ = std::move(vertices);
    faces_ = std::move(faces);
    // Map channels are not stored: they would no longer match the faces.
    maps_.clear();
    for (MeshMap& map : hiddenMaps_) map = MeshMap();
    return IO_OK;
}
