// Byte forms of samples, vertices and triangles as the scene file stores them:
// little-endian, field by field, padding written as zero and ignored on read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Mesh.h"
#include "Sample.h"

namespace DistributionLibrary {

constexpr size_t kSampleBytes = 120;
constexpr size_t kVertexBytes = 24;
constexpr size_t kTriangleBytes = 72;

// Each encoder writes exactly one record of its size at out.
void EncodeSample(const Sample& sample, uint8_t* out);
void EncodeVertex(const Vertex& vertex, uint8_t* out);
void EncodeTriangle(const Triangle& triangle, uint8_t* out);

// Each decoder reads exactly one record of its size at in.
Sample DecodeSample(const uint8_t* in);
Vertex DecodeVertex(const uint8_t* in);
Triangle DecodeTriangle(const uint8_t* in);

// Whole arrays: n records give exactly n times the record size in bytes.
std::vector<uint8_t> EncodeSamples(const std::vector<Sample>& samples);
std::vector<uint8_t> EncodeVertices(const std::vector<Vertex>& vertices);
std::vector<uint8_t> EncodeTriangles(const std::vector<Triangle>& triangles);

// Array decoders refuse (return false, leave out untouched) a buffer whose
// length is not a whole number of records.
bool DecodeSamples(const uint8_t* data, size_t size, std::vector<Sample>& out);
bool DecodeVertices(const uint8_t* data, size_t size, std::vector<Vertex>& out);
bool DecodeTriangles(const uint8_t* data, size_t size, std::vector<Triangle>& out);

}  // namespace DistributionLibrary
