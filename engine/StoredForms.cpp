/*
 * Converts samples, vertices and triangles to fixed-size byte records and back, each number
 * written least significant byte first so the bytes do not depend on the host. An array is its
 * records laid end to end; decoding an array checks the size and builds into a local vector, so
 * out changes only on success.
 */
#include "StoredForms.h"

#include <cstring>

namespace DistributionLibrary {

namespace {

// Byte i holds bits 8i to 8i+7: 0x01020304 is written 04 03 02 01.
void putU32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getU32(const uint8_t* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return v;
}

// Signed values pass through their 32-bit pattern, so -1 becomes FF FF FF FF and reads back as -1.
void putI32(uint8_t* out, int32_t v) { putU32(out, static_cast<uint32_t>(v)); }
int32_t getI32(const uint8_t* in) { return static_cast<int32_t>(getU32(in)); }

void putF64(uint8_t* out, double v) {
    uint64_t bits;
    // memcpy copies the double's bits unchanged, so any value, NaN included, reads back bit for
    // bit.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double getF64(const uint8_t* in) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

template <typename T, typename Encode>
std::vector<uint8_t> encodeAll(const std::vector<T>& items, size_t recordBytes, Encode encode) {
    // Zero-filled, so bytes an encoder skips stay zero.
    std::vector<uint8_t> bytes(items.size() * recordBytes, 0);
    for (size_t i = 0; i < items.size(); ++i) encode(items[i], bytes.data() + i * recordBytes);
    return bytes;
}

template <typename T, typename Decode>
bool decodeAll(const uint8_t* data, size_t size, size_t recordBytes, std::vector<T>& out,
               Decode decode) {
    // A trailing partial record rejects the whole buffer.
    if (size % recordBytes != 0) return false;
    std::vector<T> items;
    items.reserve(size / recordBytes);
    for (size_t offset = 0; offset < size; offset += recordBytes)
        items.push_back(decode(data + offset));
    out = std::move(items);
    return true;
}

}  // namespace

void EncodeSample(const Sample& s, uint8_t* out) {
    putF64(out + 0, s.scale);
    putF64(out + 8, s.distance);
    // The twelve matrix doubles run row by row from offset 16, row r and column c at 16 + 24r +
    // 8c, so the last ends at 112, where triangle and model follow.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) putF64(out + 16 + 24 * r + 8 * c, s.transform.m[r][c]);
    putI32(out + 112, s.triangle);
    putI32(out + 116, s.model);
}

Sample DecodeSample(const uint8_t* in) {
    Sample s;
    s.scale = getF64(in + 0);
    s.distance = getF64(in + 8);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) s.transform.m[r][c] = getF64(in + 16 + 24 * r + 8 * c);
    s.triangle = getI32(in + 112);
    s.model = getI32(in + 116);
    return s;
}

void EncodeVertex(const Vertex& v, uint8_t* out) {
    putF64(out + 0, v.x);
    putF64(out + 8, v.y);
    putF64(out + 16, v.z);
}

Vertex DecodeVertex(const uint8_t* in) { return {getF64(in + 0), getF64(in + 8), getF64(in + 16)}; }

void EncodeTriangle(const Triangle& t, uint8_t* out) {
    // Zeroing first fills the unwritten gaps, bytes 12 to 15 and those after 64, so the same field
    // values always give the same bytes.
    std::memset(out, 0, kTriangleBytes);
    for (int i = 0; i < 3; ++i) putI32(out + 4 * i, t.vertex[i]);
    putF64(out + 16, t.area);
    for (int i = 0; i < 3; ++i) putI32(out + 24 + 4 * i, t.neighbour[i]);
    putF64(out + 40, t.normal.x);
    putF64(out + 48, t.normal.y);
    putF64(out + 56, t.normal.z);
    out[64] = t.enabled ? 1 : 0;
}

Triangle DecodeTriangle(const uint8_t* in) {
    Triangle t(getI32(in + 0), getI32(in + 4), getI32(in + 8));
    t.area = getF64(in + 16);
    for (int i = 0; i < 3; ++i) t.neighbour[i] = getI32(in + 24 + 4 * i);
    t.normal = {getF64(in + 40), getF64(in + 48), getF64(in + 56)};
    // Any nonzero flag byte reads as enabled.
    t.enabled = in[64] != 0;
    return t;
}

std::vector<uint8_t> EncodeSamples(const std::vector<Sample>& samples) {
    return encodeAll(samples, kSampleBytes, EncodeSample);
}
std::vector<uint8_t> EncodeVertices(const std::vector<Vertex>& vertices) {
    return encodeAll(vertices, kVertexBytes, EncodeVertex);
}
std::vector<uint8_t> EncodeTriangles(const std::vector<Triangle>& triangles) {
    return encodeAll(triangles, kTriangleBytes, EncodeTriangle);
}

bool DecodeSamples(const uint8_t* data, size_t size, std::vector<Sample>& out) {
    return decodeAll(data, size, kSampleBytes, out, DecodeSample);
}
bool DecodeVertices(const uint8_t* data, size_t size, std::vector<Vertex>& out) {
    return decodeAll(data, size, kVertexBytes, out, DecodeVertex);
}
bool DecodeTriangles(const uint8_t* data, size_t size, std::vector<Triangle>& out) {
    return decodeAll(data, size, kTriangleBytes, out, DecodeTriangle);
}

}  // namespace DistributionLibrary
