/*
 * Tests for the stored binary forms of Sample, Vertex and Triangle arrays. They check that fields
 * are little-endian at fixed offsets, that padding is written as zero and ignored on read, that
 * arrays round-trip byte for byte, and that a buffer that is not a whole number of records is
 * refused without touching the output.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/StoredForms.h"

using namespace DistributionLibrary;

namespace {

double doubleAt(const std::vector<uint8_t>& bytes, size_t offset) {
    // The bytes are assembled lowest first and the bits copied into a double, so the reading does
    // not depend on the host's byte order.
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int32_t intAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Every field differs from every other, so a field written at the wrong offset shows. Transform
// entries are base + 10r + c + 0.125; for base 3, row 1, column 2 that gives 15.125, which is
// exact in binary.
Sample distinctSample(double base) {
    Sample s;
    s.scale = base + 0.5;
    s.distance = base + 1.25;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) s.transform.m[r][c] = base + 10 * r + c + 0.125;
    s.triangle = 123456 + static_cast<int32_t>(base);
    s.model = -7;
    return s;
}

Triangle distinctTriangle() {
    // The triangle covers a negative index, a value above 16 bits, the largest int32 and a cleared
    // enabled flag.
    Triangle t(5, -1, 70000);
    t.area = 0.75;
    t.neighbour[0] = 3;
    t.neighbour[1] = -1;
    t.neighbour[2] = 2147483647;
    t.normal = {0.6, -0.8, 0.0};
    t.enabled = false;
    return t;
}

}  // namespace

TEST(StoredFormsTest, SampleFieldsSitAtTheirOffsetsLittleEndian) {
    const Sample s = distinctSample(3);
    const std::vector<uint8_t> bytes = EncodeSamples({s});
    // 8 + 8 + 12·8 + 4 + 4 = 120 bytes.
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(doubleAt(bytes, 0), s.scale);
    EXPECT_EQ(doubleAt(bytes, 8), s.distance);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(doubleAt(bytes, 16 + 24 * r + 8 * c), s.transform.m[r][c]);
    EXPECT_EQ(intAt(bytes, 112), s.triangle);
    EXPECT_EQ(intAt(bytes, 116), -7);
    EXPECT_EQ(bytes[116], 0xF9);  // -7, lowest byte first
}

TEST(StoredFormsTest, TriangleFieldsSitAtTheirOffsetsWithZeroPadding) {
    const std::vector<uint8_t> bytes = EncodeTriangles({distinctTriangle()});
    // Three ints fill bytes 0 to 11 and are padded to 16, so the area double is 8-aligned.
    // Likewise bytes 36 to 39 pad the neighbours before the normal at 40, and bytes 65 to 71 round
    // the record up to 72.
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(intAt(bytes, 0), 5);
    EXPECT_EQ(intAt(bytes, 4), -1);
    EXPECT_EQ(intAt(bytes, 8), 70000);
    EXPECT_EQ(doubleAt(bytes, 16), 0.75);
    EXPECT_EQ(intAt(bytes, 24), 3);
    EXPECT_EQ(intAt(bytes, 28), -1);
    EXPECT_EQ(intAt(bytes, 32), 2147483647);
    EXPECT_EQ(doubleAt(bytes, 40), 0.6);
    EXPECT_EQ(doubleAt(bytes, 48), -0.8);
    EXPECT_EQ(doubleAt(bytes, 56), 0.0);
    EXPECT_EQ(bytes[64], 0);
    for (size_t pad : {12, 13, 14, 15, 36, 37, 38, 39, 65, 66, 67, 68, 69, 70, 71})
        EXPECT_EQ(bytes[pad], 0) << pad;
    Triangle enabled;
    // A default-constructed Triangle is enabled and encodes as 1.
    EXPECT_EQ(EncodeTriangles({enabled})[64], 1);
}

TEST(StoredFormsTest, ArraysRoundTripExactly) {
    const std::vector<Sample> samples = {distinctSample(0), distinctSample(1), Sample()};
    std::vector<Sample> samplesBack;
    const std::vector<uint8_t> sampleBytes = EncodeSamples(samples);
    ASSERT_EQ(sampleBytes.size(), 3 * kSampleBytes);
    ASSERT_TRUE(DecodeSamples(sampleBytes.data(), sampleBytes.size(), samplesBack));
    ASSERT_EQ(samplesBack.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(EncodeSamples({samplesBack[i]}), EncodeSamples({samples[i]}));

    const std::vector<Vertex> vertices = {{1.5, -2.25, 1e300}, {0, 0, -0.0}};
    std::vector<Vertex> verticesBack;
    const std::vector<uint8_t> vertexBytes = EncodeVertices(vertices);
    ASSERT_EQ(vertexBytes.size(), 2 * kVertexBytes);
    ASSERT_TRUE(DecodeVertices(vertexBytes.data(), vertexBytes.size(), verticesBack));
    ASSERT_EQ(verticesBack.size(), 2u);
    EXPECT_EQ(verticesBack[0].x, 1.5);
    EXPECT_EQ(verticesBack[0].y, -2.25);
    EXPECT_EQ(verticesBack[0].z, 1e300);
    // Byte equality also keeps the sign of -0.0, which == on doubles would ignore.
    EXPECT_EQ(EncodeVertices(verticesBack), vertexBytes);

    const std::vector<Triangle> triangles = {distinctTriangle(), Triangle(0, 1, 2)};
    std::vector<Triangle> trianglesBack;
    const std::vector<uint8_t> triangleBytes = EncodeTriangles(triangles);
    ASSERT_TRUE(DecodeTriangles(triangleBytes.data(), triangleBytes.size(), trianglesBack));
    ASSERT_EQ(trianglesBack.size(), 2u);
    EXPECT_FALSE(trianglesBack[0].enabled);
    EXPECT_TRUE(trianglesBack[1].enabled);
    EXPECT_EQ(EncodeTriangles(trianglesBack), triangleBytes);
}

TEST(StoredFormsTest, EnabledByteOtherThanZeroReadsTrueAndPaddingIsIgnored) {
    std::vector<uint8_t> bytes = EncodeTriangles({distinctTriangle()});
    for (size_t pad : {12, 15, 36, 39, 65, 71}) bytes[pad] = 0xAB;
    std::vector<Triangle> back;
    ASSERT_TRUE(DecodeTriangles(bytes.data(), bytes.size(), back));
    EXPECT_FALSE(back[0].enabled);
    // The re-encoded padding comes out zero again, so the 0xAB written into the padding was not
    // carried over.
    EXPECT_EQ(EncodeTriangles(back), EncodeTriangles({distinctTriangle()}));
    for (uint8_t flag : {1, 2, 0x80, 0xFF}) {
        bytes[64] = flag;
        ASSERT_TRUE(DecodeTriangles(bytes.data(), bytes.size(), back));
        EXPECT_TRUE(back[0].enabled) << int(flag);
    }
}

TEST(StoredFormsTest, BufferOfPartialRecordIsRefusedAndLeavesOutputAlone) {
    const std::vector<uint8_t> bytes(200, 0);
    std::vector<Sample> samples(1, distinctSample(9));
    std::vector<Vertex> vertices(2);
    std::vector<Triangle> triangles(3);
    // 119 and 121 are one byte either side of a single 120-byte record.
    EXPECT_FALSE(DecodeSamples(bytes.data(), 119, samples));
    EXPECT_FALSE(DecodeSamples(bytes.data(), 121, samples));
    EXPECT_FALSE(DecodeVertices(bytes.data(), 25, vertices));
    EXPECT_FALSE(DecodeTriangles(bytes.data(), 71, triangles));
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].model, -7);
    EXPECT_EQ(vertices.size(), 2u);
    EXPECT_EQ(triangles.size(), 3u);
    // A length of zero is accepted and clears the output.
    EXPECT_TRUE(DecodeSamples(bytes.data(), 0, samples));
    EXPECT_TRUE(samples.empty());
}
