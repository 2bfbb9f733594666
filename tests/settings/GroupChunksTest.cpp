/*
 * Tests SaveGroup and LoadGroup, which write a Group as chunks inside a chunk 43 that the caller
 * opens, and read it back. Saves go through ChunkSave, expected and damaged bytes are built with
 * ChunkCraft, and loads go through ChunkLoad. LoadFromChunk43 also checks that the reader ends at
 * depth 1 with the chunk 44 marker next. The layout in the tiny test gives the ids: 11 name, 12
 * one per model-set list, 13–21 flags, scales, distances, limit and seed, 22–33 three texture
 * blocks of four, 34–37 orientation, 38 frozen, 39 sample count, 40 samples, 41 display order and
 * 42 maximum radius. The tests cover exact bytes, a round trip, damaged bodies, a cut at every
 * byte and a failing write at every position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/StoredForms.h"
#include "host/chunk_craft.h"
#include "host/scene_file.h"
#include "settings/Group.h"
#include "settings/GroupChunks.h"

namespace Cobblane {
namespace {

using namespace HostApp;
using DistributionLibrary::Sample;

// A one-byte chunk payload, used for the bool fields.
std::vector<uint8_t> Byte(int v) { return {static_cast<uint8_t>(v)}; }

// Every field depends on i, so the samples differ. The triangle is 10 + i, so sample 1 has
// triangle 11, and the model alternates between 0 and 1.
Sample MakeSample(int i) {
    Sample s;
    s.scale = 1.25 + i;
    s.distance = 0.5 * i;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) s.transform.m[r][c] = r * 3 + c + 0.125 * i;
    s.triangle = 10 + i;
    s.model = i % 2;
    return s;
}

// Every field away from its default, every string with something a careless
// encoding would lose (line breaks, a character beyond the basic plane).
Group RichGroup() {
    // Built from default GroupDefaults so that every field below visibly moves away from that
    // start.
    Group g{GroupDefaults{}};
    g.name = L"Rocks\r\nnorth \U0001F5FF";
    g.enabled = false;
    g.visible = false;
    // Lists 0 and 2 get one set and lists 1 and 3 get two (k runs to list % 2), so every list
    // holds something and the last list filled is 3.
    for (int list = 0; list < 4; ++list) {
        for (int k = 0; k <= list % 2; ++k) {
            ModelSet set(L"set " + std::to_wstring(list) + L"." + std::to_wstring(k),
                         L"C:\\thumbs\\t.png", L"C:\\icons\\i.png");
            // The first set of a list is enabled and the second is not; their probabilities are
            // 0.25 and 0.375.
            set.enabled = k == 0;
            set.probability = 0.25f + 0.125f * k;
            for (int m = 0; m < 2; ++m) {
                ModelEntry entry;
                entry.name = L"model " + std::to_wstring(m);
                // Model 0 is disabled with probability 0.75, and model 1 is enabled with 0.25.
                entry.enabled = m == 1;
                entry.probability = 0.75f - 0.5f * m;
                set.models.push_back(entry);
            }
            g.modelSets[static_cast<size_t>(list)].push_back(set);
        }
    }
    g.minScale = 0.5f;
    g.maxScale = 2.5f;
    g.minDistance = 3.0f;
    g.maxDistance = 7.5f;
    g.limit = 1234;
    g.useLimit = false;
    g.seed = -77;
    // Fields are given in the order use, invert, slot, as ExpectSameSettings compares them. Each
    // block has a different id and name.
    g.maskTexture = {true, false, TextureSlot(3, L"mask")};
    g.scaleTexture = {false, true, TextureSlot(0, L"scale")};
    g.distanceTexture = {true, true, TextureSlot(7, L"distance")};
    g.randomOrientation = false;
    // Away from the built-in (0, 0, 1) that the tiny test stores. The negative varianceRight below
    // is expected back unchanged, so the chunk round trip applies no range check.
    g.direction = {0.25, -1.0, 3.5};
    g.varianceLeft = 12.5;
    g.varianceRight = -4.0;
    g.frozen = true;
    for (int i = 0; i < 3; ++i) g.samples.push_back(MakeSample(i));
    g.displayOrder = {2, 0, 1};
    g.maxRadius = 6.75;
    return g;
}

// Compares every saved setting except the samples. An ASSERT on a list size ends only this helper,
// not the calling test.
void ExpectSameSettings(const Group& a, const Group& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.visible, b.visible);
    for (size_t list = 0; list < 4; ++list) {
        ASSERT_EQ(a.modelSets[list].size(), b.modelSets[list].size()) << "list " << list;
        for (size_t k = 0; k < a.modelSets[list].size(); ++k) {
            const ModelSet& x = a.modelSets[list][k];
            const ModelSet& y = b.modelSets[list][k];
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.enabled, y.enabled);
            EXPECT_EQ(x.probability, y.probability);
            EXPECT_EQ(x.thumbnailPath, y.thumbnailPath);
            EXPECT_EQ(x.iconPath, y.iconPath);
            ASSERT_EQ(x.models.size(), y.models.size());
            for (size_t m = 0; m < x.models.size(); ++m) {
                EXPECT_EQ(x.models[m].name, y.models[m].name);
                EXPECT_EQ(x.models[m].enabled, y.models[m].enabled);
                EXPECT_EQ(x.models[m].probability, y.models[m].probability);
            }
        }
    }
    EXPECT_EQ(a.minScale, b.minScale);
    EXPECT_EQ(a.maxScale, b.maxScale);
    EXPECT_EQ(a.minDistance, b.minDistance);
    EXPECT_EQ(a.maxDistance, b.maxDistance);
    EXPECT_EQ(a.limit, b.limit);
    EXPECT_EQ(a.useLimit, b.useLimit);
    EXPECT_EQ(a.seed, b.seed);
    // Pointer arrays let the three texture blocks share one loop, with the index in each message.
    const TextureBlock* ta[] = {&a.maskTexture, &a.scaleTexture, &a.distanceTexture};
    const TextureBlock* tb[] = {&b.maskTexture, &b.scaleTexture, &b.distanceTexture};
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(ta[t]->use, tb[t]->use) << "texture " << t;
        EXPECT_EQ(ta[t]->invert, tb[t]->invert) << "texture " << t;
        EXPECT_EQ(ta[t]->slot.id, tb[t]->slot.id) << "texture " << t;
        EXPECT_EQ(ta[t]->slot.name, tb[t]->slot.name) << "texture " << t;
    }
    EXPECT_EQ(a.randomOrientation, b.randomOrientation);
    EXPECT_EQ(a.direction.x, b.direction.x);
    EXPECT_EQ(a.direction.y, b.direction.y);
    EXPECT_EQ(a.direction.z, b.direction.z);
    EXPECT_EQ(a.varianceLeft, b.varianceLeft);
    EXPECT_EQ(a.varianceRight, b.varianceRight);
    EXPECT_EQ(a.frozen, b.frozen);
    EXPECT_EQ(a.maxRadius, b.maxRadius);
}

// The transform is compared with ==; the display order must come back in the same permutation.
void ExpectSameSamples(const Group& a, const Group& b, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    for (size_t i = 0; i < a.samples.size(); ++i) {
        EXPECT_EQ(a.samples[i].scale, b.samples[i].scale);
        EXPECT_EQ(a.samples[i].distance, b.samples[i].distance);
        EXPECT_TRUE(a.samples[i].transform == b.samples[i].transform);
        EXPECT_EQ(a.samples[i].triangle, b.samples[i].triangle);
        EXPECT_EQ(a.samples[i].model, b.samples[i].model);
    }
    EXPECT_EQ(a.displayOrder, b.displayOrder);
}

// Opens chunk 43 itself because SaveGroup writes into an already open chunk. Balanced confirms
// that every chunk begun was ended.
std::vector<uint8_t> SavedInChunk43(const Group& group) {
    ChunkSave save;
    save.BeginChunk(43);
    EXPECT_EQ(SaveGroup(group, &save), IO_OK);
    save.EndChunk();
    EXPECT_TRUE(save.Balanced());
    return save.Bytes();
}

// Loads the first chunk 43 of bytes into a fresh group, then checks that the
// reader is back at the top level: a chunk 44 after the group must be next.
IOResult LoadFromChunk43(const std::vector<uint8_t>& bytes, Group& group, const std::string& what) {
    ChunkLoad load(bytes);
    EXPECT_EQ(load.OpenChunk(), IO_OK) << what;
    EXPECT_EQ(load.CurChunkID(), 43) << what;
    const IOResult result = LoadGroup(group, &load);
    // A depth of 1 means only chunk 43 is open, so LoadGroup closed every nested chunk it opened,
    // failing or not.
    EXPECT_EQ(load.OpenDepth(), 1u) << what << ": the group reader closes what it opens";
    load.CloseChunk();
    // Bytes from SavedInChunk43 hold no chunk 44, so the check is skipped for them. Bytes from
    // Body have one, so any following chunk must be 44, showing that the reader left chunk 43 at
    // its end.
    if (load.OpenChunk() == IO_OK) {
        EXPECT_EQ(load.CurChunkID(), 44) << what;
    }
    return result;
}

// A group body with chunk 44 after it, from crafted chunks.
std::vector<uint8_t> Body(const ChunkCraft& inside) {
    // Wraps crafted bytes in chunk 43 and adds a chunk 44 holding 5 after it, so a loader that ran
    // past its group would land on 44.
    return ChunkCraft().Begin(43).Raw(inside.Bytes()).End().Data(44, BytesOfInt32(5)).Bytes();
}

TEST(GroupChunksTest, ATinyGroupIsStoredByteForByteInIdOrder) {
    Group g{GroupDefaults{}};
    g.name = L"G";
    g.modelSets[1].emplace_back(L"S", L"t", L"i");
    g.modelSets[1][0].models.emplace_back();
    g.modelSets[1][0].models[0].name = L"m";
    g.samples.push_back(MakeSample(1));
    g.displayOrder = {0};
    g.maxRadius = 2.0;

    // An empty list is a zero-length chunk 12, while a filled one is a chunk 12 holding set chunks
    // 10. A set is 4 name, 5 enabled, 6 probability, 7 thumbnail, 8 icon and one chunk 9 per model
    // (1 name, 2 enabled, 3 probability). A new set is disabled with probability 0.5; a new model
    // is enabled with probability 0.5.
    ChunkCraft expected;
    expected.Begin(43)
        .Data(11, BytesOfWString(L"G"))
        .Data(12, {})
        .Begin(12)
        .Begin(10)
        .Data(4, BytesOfWString(L"S"))
        .Data(5, Byte(0))
        .Data(6, BytesOfFloat(0.5f))
        .Data(7, BytesOfWString(L"t"))
        .Data(8, BytesOfWString(L"i"))
        .Begin(9)
        .Data(1, BytesOfWString(L"m"))
        .Data(2, Byte(1))
        .Data(3, BytesOfFloat(0.5f))
        .End()
        .End()
        .End()
        .Data(12, {})
        .Data(12, {})
        .Data(13, Byte(1))
        .Data(14, Byte(1))
        .Data(15, BytesOfFloat(1.0f))
        .Data(16, BytesOfFloat(1.0f))
        .Data(17, BytesOfFloat(1.0f))
        .Data(18, BytesOfFloat(1.0f))
        .Data(19, BytesOfInt32(50000))
        .Data(20, Byte(1))
        .Data(21, BytesOfInt32(0));
    // Each texture block is use, invert, a slot id of -1 and an empty name, at 22, 26 and 30.
    for (uint16_t first : {22, 26, 30})
        expected.Data(first, Byte(0))
            .Data(first + 1, Byte(0))
            .Data(first + 2, BytesOfInt32(-1))
            .Data(first + 3, {});
    // One encoded sample is 120 bytes; the count chunk 39 says 1 and the display order 41 is {0}.
    std::vector<uint8_t> sample(120);
    DistributionLibrary::EncodeSample(MakeSample(1), sample.data());
    expected.Data(34, Byte(1))
        .Data(35, Joined({BytesOfDouble(0), BytesOfDouble(0), BytesOfDouble(1)}))
        .Data(36, BytesOfDouble(0))
        .Data(37, BytesOfDouble(0))
        .Data(38, Byte(0))
        .Data(39, BytesOfInt32(1))
        .Data(40, sample)
        .Data(41, BytesOfInt32(0))
        .Data(42, BytesOfDouble(2.0))
        .End();

    const auto bytes = SavedInChunk43(g);
    EXPECT_EQ(bytes, expected.Bytes());
    std::vector<ChunkNode> tree;
    ASSERT_TRUE(ParseChunks(bytes, tree));
    // In this notation id{...} is a chunk of chunks and id[n] a data chunk of n bytes. "G" takes 2
    // bytes, so names are stored as UTF-16 units with no terminator. The direction takes 24 bytes,
    // three doubles.
    EXPECT_EQ(
        DescribeChunks(tree),
        "43{11[2] 12[0] 12{10{4[2] 5[1] 6[4] 7[2] 8[2] 9{1[2] 2[1] 3[4]}}} 12[0] 12[0] 13[1] 14[1] "
        "15[4] 16[4] 17[4] 18[4] 19[4] 20[1] 21[4] 22[1] 23[1] 24[4] 25[0] 26[1] 27[1] 28[4] "
        "29[0] 30[1] 31[1] 32[4] 33[0] 34[1] 35[24] 36[8] 37[8] 38[1] 39[4] 40[120] 41[4] 42[8]}");
}

// 792 then checks that lastLoadedList records the index of the last list read, here 3 of lists 0
// to 3.
TEST(GroupChunksTest, ARichGroupComesBackFieldByField) {
    const Group saved = RichGroup();
    Group loaded{GroupDefaults{}};
    EXPECT_EQ(LoadFromChunk43(SavedInChunk43(saved), loaded, "rich"), IO_OK);
    ExpectSameSettings(saved, loaded, "rich");
    ExpectSameSamples(saved, loaded, "rich");
    EXPECT_EQ(loaded.lastLoadedList, 3);

    // Four empty lists stay four empty lists.
    Group empty{GroupDefaults{}};
    Group emptyLoaded{GroupDefaults{}};
    // The saved empty name must overwrite "before", so an empty name chunk is applied rather than
    // skipped.
    emptyLoaded.name = L"before";
    EXPECT_EQ(LoadFromChunk43(SavedInChunk43(empty), emptyLoaded, "empty"), IO_OK);
    ExpectSameSettings(empty, emptyLoaded, "empty");
    EXPECT_TRUE(emptyLoaded.samples.empty());
}

TEST(GroupChunksTest, DamagedBodiesLoadWhatTheyCanAndNothingElse) {
    std::vector<uint8_t> threeSamples;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> s(120);
        DistributionLibrary::EncodeSample(MakeSample(i), s.data());
        threeSamples.insert(threeSamples.end(), s.begin(), s.end());
    }
    // Packs int32 indexes as a display-order payload.
    const auto order = [](std::vector<int32_t> v) {
        std::vector<uint8_t> out;
        for (int32_t i : v) {
            const auto b = BytesOfInt32(i);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    };
    // A set chunk whose name chunk is followed by three stray bytes, a tear inside the set.
    const auto tornSet =
        ChunkCraft().Begin(10).Data(4, BytesOfWString(L"kept")).Raw({1, 2, 3}).End();

    struct Case {
        const char* name;
        ChunkCraft body;
        IOResult result;
        void (*check)(const Group&);
    };
    const Case cases[] = {
        {"an unknown id beside a known one", ChunkCraft().Data(99, Byte(0)).Data(13, Byte(0)),
         IO_OK, [](const Group& g) { EXPECT_FALSE(g.enabled); }},
        {"a repeated chunk overwrites",
         ChunkCraft().Data(19, BytesOfInt32(5)).Data(19, BytesOfInt32(9)), IO_OK,
         [](const Group& g) { EXPECT_EQ(g.limit, 9); }},
        {"a short float keeps the default", ChunkCraft().Data(15, {1, 2}), IO_OK,
         [](const Group& g) { EXPECT_EQ(g.minScale, 1.0f); }},
        {"an empty bool keeps the default", ChunkCraft().Data(13, {}), IO_OK,
         [](const Group& g) { EXPECT_TRUE(g.enabled); }},
        {"a bool byte of 7 is true", ChunkCraft().Data(38, Byte(7)), IO_OK,
         [](const Group& g) { EXPECT_TRUE(g.frozen); }},
        {"a texture id of 8 bytes reads the first 4",
         ChunkCraft().Data(24, Joined({BytesOfInt32(5), BytesOfInt32(-9)})), IO_OK,
         [](const Group& g) { EXPECT_EQ(g.maskTexture.slot.id, 5); }},
        {"a name of odd length keeps the default", ChunkCraft().Data(11, {'a', 0, 'b'}), IO_OK,
         [](const Group& g) { EXPECT_EQ(g.name, L""); }},
        {"a chunk of chunks where a value belongs",
         ChunkCraft().Begin(19).Data(1, BytesOfInt32(3)).End(), IO_OK,
         [](const Group& g) { EXPECT_EQ(g.limit, 50000); }},
        {"samples before their count are not read",
         ChunkCraft().Data(40, threeSamples).Data(41, order({0, 1, 2})).Data(39, BytesOfInt32(3)),
         IO_OK,
         [](const Group& g) {
             // The samples and order come before their count 39, so they are not read; samples are
             // taken only after a count has been read.
             EXPECT_TRUE(g.samples.empty());
             EXPECT_TRUE(g.displayOrder.empty());
         }},
        {"a count without samples makes none", ChunkCraft().Data(39, BytesOfInt32(3)), IO_OK,
         [](const Group& g) { EXPECT_TRUE(g.samples.empty()); }},
        {"a negative count", ChunkCraft().Data(39, BytesOfInt32(-1)).Data(40, threeSamples), IO_OK,
         [](const Group& g) { EXPECT_TRUE(g.samples.empty()); }},
        {"a count of 2^31 - 1 over three samples",
         ChunkCraft()
             .Data(39, BytesOfInt32(INT32_MAX))
             .Data(40, threeSamples)
             .Data(41, order({0, 1, 2})),
         IO_OK, [](const Group& g) { EXPECT_TRUE(g.samples.empty()); }},
        {"a sample chunk shorter than its count",
         ChunkCraft().Data(39, BytesOfInt32(3)).Data(40, Truncated(threeSamples, 300)), IO_OK,
         [](const Group& g) { EXPECT_TRUE(g.samples.empty()); }},
        {"a sample chunk longer than its count",
         ChunkCraft().Data(39, BytesOfInt32(2)).Data(40, threeSamples).Data(41, order({1, 0})),
         IO_OK,
         [](const Group& g) {
             // A count of 2 over three encoded samples reads the first two, so the second one read
             // has triangle 11. The order {1, 0} fits and is kept.
             ASSERT_EQ(g.samples.size(), 2u);
             EXPECT_EQ(g.samples[1].triangle, 11);
             EXPECT_EQ(g.displayOrder, (std::vector<int32_t>{1, 0}));
         }},
        {"a new count voids the samples read under the old one",
         ChunkCraft().Data(39, BytesOfInt32(3)).Data(40, threeSamples).Data(39, BytesOfInt32(2)),
         IO_OK, [](const Group& g) { EXPECT_TRUE(g.samples.empty()); }},
        {"a display order out of range, repeated and short becomes a permutation",
         ChunkCraft().Data(39, BytesOfInt32(3)).Data(40, threeSamples).Data(41, order({2, 2, 7})),
         IO_OK,
         [](const Group& g) {
             // The expected {2, 0, 1} keeps the first 2, drops the repeated 2 and the out-of-range
             // 7, and fills in the missing 0 and 1 in ascending order.
             EXPECT_EQ(g.samples.size(), 3u);
             EXPECT_EQ(g.displayOrder, (std::vector<int32_t>{2, 0, 1}));
         }},
        {"a missing display order is the plain order",
         ChunkCraft().Data(39, BytesOfInt32(3)).Data(40, threeSamples), IO_OK,
         [](const Group& g) {
             // With no chunk 41 the order is the identity over the three samples.
             EXPECT_EQ(g.displayOrder, (std::vector<int32_t>{0, 1, 2}));
         }},
        {"a fifth list ends the group and closes what it opened",
         ChunkCraft()
             .Data(12, {})
             .Data(12, {})
             .Data(12, {})
             .Begin(12)
             .Begin(10)
             .Data(4, BytesOfWString(L"fourth"))
             .End()
             .End()
             .Begin(12)
             .Begin(10)
             .End()
             .End()
             .Data(13, Byte(0)),
         IO_ERROR,
         [](const Group& g) {
             // Four lists fill indexes 0 to 3, the last being "fourth". A fifth chunk 12 ends the
             // load with IO_ERROR, so the chunk 13 after it never clears enabled.
             ASSERT_EQ(g.modelSets[3].size(), 1u);
             EXPECT_EQ(g.modelSets[3][0].name, L"fourth");
             EXPECT_EQ(g.lastLoadedList, 3);
             EXPECT_TRUE(g.enabled) << "nothing after the fifth list is read";
         }},
        {"a torn model set keeps what came before the tear",
         ChunkCraft().Begin(12).Raw(tornSet.Bytes()).End().Data(13, Byte(0)), IO_OK,
         [](const Group& g) {
             // The set keeps the name read before the tear. The chunk 13 after the list is still
             // read, so the tear stays inside the list.
             ASSERT_EQ(g.modelSets[0].size(), 1u);
             EXPECT_EQ(g.modelSets[0][0].name, L"kept");
             EXPECT_FALSE(g.enabled) << "the group level goes on after the list";
         }},
        {"unknown ids inside sets and entries",
         ChunkCraft()
             .Begin(12)
             .Data(77, {})
             .Begin(10)
             .Data(1, BytesOfWString(L"no"))
             .Begin(9)
             .Data(4, BytesOfWString(L"no"))
             .Data(1, BytesOfWString(L"entry"))
             .End()
             .End()
             .End(),
         IO_OK,
         [](const Group& g) {
             // Id 1 is no field of a set (its name is 4), so the set name stays empty. Id 4 is no
             // field of a model entry (its name is 1), so only "entry" is taken.
             ASSERT_EQ(g.modelSets[0].size(), 1u);
             EXPECT_EQ(g.modelSets[0][0].name, L"");
             ASSERT_EQ(g.modelSets[0][0].models.size(), 1u);
             EXPECT_EQ(g.modelSets[0][0].models[0].name, L"entry");
         }},
    };
    for (const Case& c : cases) {
        Group g{GroupDefaults{}};
        // Each case starts from a default group inside its own Body, so a check sees only what
        // that body changed.
        EXPECT_EQ(LoadFromChunk43(Body(c.body), g, c.name), c.result) << c.name;
        SCOPED_TRACE(c.name);
        c.check(g);
    }
}

// A file cut anywhere, with the group's own length mended to the cut, as a
// crash during a save leaves it: everything before the cut loads.
TEST(GroupChunksTest, GroupsCutAnywhereLoadConsistently) {
    const Group rich = RichGroup();
    const auto bytes = SavedInChunk43(rich);
    std::vector<ChunkNode> tree;
    ASSERT_TRUE(ParseChunks(bytes, tree));
    // The offset just past a chunk inside 43, header included, found by its id path.
    const auto endOf = [&](uint16_t id) {
        const ChunkNode* c = FindChunk(tree, {43, id});
        return c->offset + kChunkHeaderBytes + c->body.size();
    };
    // Every cut from the bare header up to one byte short of the whole. 960 rewrites the length of
    // chunk 43 at offset 0 to what remains, so the cut is not seen as a bad length.
    for (size_t size = kChunkHeaderBytes; size < bytes.size(); ++size) {
        auto torn = Truncated(bytes, size);
        SetChunkLength(torn, 0, size - kChunkHeaderBytes);
        Group g{GroupDefaults{}};
        ChunkLoad load(torn);
        ASSERT_EQ(load.OpenChunk(), IO_OK);
        LoadGroup(g, &load);
        EXPECT_EQ(load.OpenDepth(), 1u) << "cut at " << size;
        // At every cut the display order matches the sample count. A cut inside chunk 41 still
        // leaves three samples and a full order, because a missing order becomes the identity.
        EXPECT_EQ(g.displayOrder.size(), g.samples.size()) << "cut at " << size;
        // The name appears only once chunk 11 is complete. Chunk 40 is all or nothing: three
        // samples or none.
        EXPECT_EQ(g.name == rich.name, size >= endOf(11)) << "cut at " << size;
        EXPECT_EQ(g.samples.size(), size >= endOf(40) ? 3u : 0u) << "cut at " << size;
    }
}

TEST(GroupChunksTest, AFailingWriteEndsTheSaveWithItsResultAndClosedChunks) {
    const Group g = RichGroup();
    ChunkSave whole;
    whole.BeginChunk(43);
    ASSERT_EQ(SaveGroup(g, &whole), IO_OK);
    // The number of writes a whole save makes; more than 40 ensures each chunk id gets its own
    // failure position.
    const size_t writes = whole.WriteCount();
    ASSERT_GT(writes, 40u);
    for (size_t k = 0; k < writes; ++k) {
        ChunkSave save;
        // Every write from index k on fails, so k = 0 fails the first write and the last k fails
        // only the last.
        save.FailWritesFrom(k);
        save.BeginChunk(43);
        EXPECT_EQ(SaveGroup(g, &save), IO_ERROR) << "failing from write " << k;
        // The failing write counts, and SaveGroup makes no write after it: k + 1 in all.
        EXPECT_EQ(save.WriteCount(), k + 1) << "nothing is written after write " << k;
        // The caller still ends chunk 43; Balanced then shows that SaveGroup closed its own nested
        // chunks on the way out.
        save.EndChunk();
        EXPECT_TRUE(save.Balanced()) << "failing from write " << k;
    }
}

}  // namespace
}  // namespace Cobblane
