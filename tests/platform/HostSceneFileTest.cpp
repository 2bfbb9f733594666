/*
 * Tests the nested chunk format that scene files are built from. ChunkSave writes chunks through
 * BeginChunk, Write and EndChunk, reports nesting faults through Balanced, and can be set to fail
 * every write from a given index on. ChunkLoad walks the same bytes with OpenChunk, Read and
 * CloseChunk, and ChunkCraft assembles raw chunk bytes, damaged ones included, for the reader to
 * meet. Later tests carry the format up to files on disk, meshes and saved references. They check
 * that damaged input fails without leaving chunks open or changing what was there before.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/chunk_craft.h"
#include "host/saved_references.h"
#include "host/scene_file.h"
#include "host_sdk.h"

using namespace HostApp;

namespace {

// Narrows each int to a byte, so byte lists can be written as plain integer literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Reads every chunk of the current level into "id{...}" or "id[n]" text, the
// way a loader walks a file, so that what the reader sees can be compared.
std::string Walk(ILoad& load) {
    std::string out;
    IOResult r;
    // Recursion gives the nesting: a chunk whose inside yields nothing prints its length, any
    // other chunk prints its children in braces. A chunk of chunks with no children therefore also
    // shows as [0].
    while ((r = load.OpenChunk()) == IO_OK) {
        if (!out.empty()) out += ' ';
        out += std::to_string(load.CurChunkID());
        const std::string inner = Walk(load);
        if (inner.empty())
            out += '[' + std::to_string(load.CurChunkLength()) + ']';
        else
            out += '{' + inner + '}';
        EXPECT_EQ(load.CloseChunk(), IO_OK);
    }
    // An IO_ERROR from OpenChunk ends the level with !, so "1{!} 3[0]" means the inside of chunk 1
    // was damaged while the level above went on to chunk 3.
    if (r == IO_ERROR) out += out.empty() ? "!" : " !";
    return out;
}

// The process id in the name keeps parallel runs from sharing files.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + "scenefile_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace

TEST(HostSceneFileTest, NestedChunksAndStringsReadBackAsWritten) {
    ChunkSave save;
    save.BeginChunk(7);
    save.BeginChunk(1);
    const int32_t value = -2;
    ASSERT_EQ(save.Write(&value, 4, nullptr), IO_OK);
    save.EndChunk();
    save.BeginChunk(2);
    // A character beyond the basic plane travels as a surrogate pair.
    ASSERT_EQ(save.WriteWString(L"Fels \U0001F5FF"), IO_OK);
    save.EndChunk();
    save.BeginChunk(3);
    save.EndChunk();
    save.EndChunk();
    save.BeginChunk(8);
    save.EndChunk();
    ASSERT_TRUE(save.Balanced());

    std::vector<ChunkNode> tree;
    ASSERT_TRUE(ParseChunks(save.Bytes(), tree));
    // Chunk 2 is 14 bytes long: five basic characters and one surrogate pair make seven 16-bit
    // units. Chunk 3 was opened and closed with nothing inside.
    EXPECT_EQ(DescribeChunks(tree), "7{1[4] 2[14] 3[0]} 8[0]");

    ChunkLoad load(save.Bytes());
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    EXPECT_EQ(load.CurChunkID(), 7);
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    int32_t read = 0;
    ULONG n = 0;
    EXPECT_EQ(load.Read(&read, 4, &n), IO_OK);
    EXPECT_EQ(read, -2);
    // The read does not spill into chunk 2, and it sets the count read to zero.
    EXPECT_EQ(load.Read(&read, 1, &n), IO_ERROR) << "nothing is left in the chunk";
    EXPECT_EQ(n, 0u);
    load.CloseChunk();
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    MSTR text;
    EXPECT_EQ(load.ReadWStringChunk(text), IO_OK);
    EXPECT_EQ(text, L"Fels \U0001F5FF");
    load.CloseChunk();
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    EXPECT_EQ(load.OpenChunk(), IO_END) << "an empty chunk holds no chunks";
    load.CloseChunk();
    // Chunk 7 has no children after 1, 2 and 3; the CloseChunk that follows closes chunk 7 itself.
    EXPECT_EQ(load.OpenChunk(), IO_END);
    load.CloseChunk();
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    EXPECT_EQ(load.CurChunkID(), 8);
    load.CloseChunk();
    EXPECT_EQ(load.OpenChunk(), IO_END);
    EXPECT_EQ(load.CloseChunk(), IO_ERROR) << "nothing is open";
}

// Each header is 12 bytes: a two-byte id, two bytes of flags and an eight-byte body length, all
// little-endian. Chunk 0x1234, whose body is chunk 2, gets flags 1 and length 15, which is chunk
// 2's 12-byte header plus its 3 bytes. Chunk 2, whose body is bytes, gets flags 0.
TEST(HostSceneFileTest, HeadersAreLittleEndianIdFlagsAndLength) {
    ChunkSave save;
    save.BeginChunk(0x1234);
    save.BeginChunk(2);
    const uint8_t body[3] = {9, 8, 7};
    save.Write(body, 3, nullptr);
    save.EndChunk();
    save.EndChunk();
    EXPECT_EQ(save.Bytes(), Bytes({0x34, 0x12, 1, 0, 15, 0, 0, 0, 0, 0, 0, 0,  //
                                   2,    0,    0, 0, 3,  0, 0, 0, 0, 0, 0, 0, 9, 8, 7}));
    EXPECT_EQ(save.Bytes(), ChunkCraft().Begin(0x1234).Data(2, Bytes({9, 8, 7})).End().Bytes());
}

TEST(HostSceneFileTest, ClosingAPartlyReadChunkGoesOnWithItsNextSibling) {
    const auto bytes = ChunkCraft()
                           .Begin(1)
                           .Begin(2)
                           .Data(3, Bytes({1, 2, 3, 4}))
                           .End()
                           .Data(4, Bytes({5}))
                           .End()
                           .Data(5, {})
                           .Bytes();
    ChunkLoad load(bytes);
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    uint8_t b = 0;
    load.Read(&b, 1, nullptr);
    // Closing chunk 3 after one of its four bytes skips the other three. Closing chunk 2 then
    // leaves the reader inside chunk 1, whose next child is chunk 4.
    load.CloseChunk();
    load.CloseChunk();
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    EXPECT_EQ(load.CurChunkID(), 4);
    // Chunk 4 holds a single byte, so a four-byte read fails.
    EXPECT_EQ(load.Read(&b, 4, nullptr), IO_ERROR) << "chunk 2 holds chunks, not bytes";
    load.CloseChunk();
    // This closes chunk 1, so the next chunk opened is chunk 5 at the top level.
    load.CloseChunk();
    ASSERT_EQ(load.OpenChunk(), IO_OK);
    EXPECT_EQ(load.CurChunkID(), 5);
}

TEST(HostSceneFileTest, NestingFaultsOfTheWriterAreRecorded) {
    struct Case {
        const char* name;
        void (*write)(ChunkSave&);
        IOResult lastWrite;
    };
    const uint8_t byte = 1;
    // A static variable can be used by captureless lambdas, and the lambdas below must stay
    // captureless to convert to the function pointer in Case.
    static const uint8_t* data = &byte;
    const Case cases[] = {
        {"bytes at the top level", [](ChunkSave& s) { s.Write(data, 1, nullptr); }, IO_ERROR},
        {"bytes into a chunk of chunks",
         [](ChunkSave& s) {
             s.BeginChunk(1);
             s.BeginChunk(2);
             s.EndChunk();
             s.Write(data, 1, nullptr);
             s.EndChunk();
         },
         IO_ERROR},
        {"a chunk inside a chunk of bytes",
         [](ChunkSave& s) {
             s.BeginChunk(1);
             s.Write(data, 1, nullptr);
             s.BeginChunk(2);
             s.EndChunk();
             s.EndChunk();
         },
         IO_OK},
        {"one end too many",
         [](ChunkSave& s) {
             s.BeginChunk(1);
             s.EndChunk();
             s.EndChunk();
         },
         IO_OK},
        {"a chunk left open", [](ChunkSave& s) { s.BeginChunk(1); }, IO_OK},
    };
    // Each case gets a fresh writer, so one case's fault cannot make another case look unbalanced.
    for (const Case& c : cases) {
        ChunkSave save;
        c.write(save);
        EXPECT_FALSE(save.Balanced()) << c.name;
    }
}

TEST(HostSceneFileTest, InjectedWriteFailuresFailThatWriteAndEveryLaterOne) {
    ChunkSave save;
    // Write 0 succeeds and every write from 1 on fails. BeginChunk and EndChunk are not counted,
    // so the three calls to Write and WriteWString give a WriteCount of 3.
    save.FailWritesFrom(1);
    save.BeginChunk(1);
    const uint8_t bytes[2] = {1, 2};
    ULONG written = 99;
    EXPECT_EQ(save.Write(bytes, 2, &written), IO_OK);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(save.Write(bytes, 2, &written), IO_ERROR);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(save.WriteWString(L"x"), IO_ERROR);
    save.EndChunk();
    EXPECT_EQ(save.WriteCount(), 3u);
    EXPECT_TRUE(save.Balanced()) << "a failed write is no nesting fault";
    // Only the successful write reaches the output: chunk 1 with a two-byte body.
    EXPECT_EQ(DescribeChunks([&] {
                  std::vector<ChunkNode> t;
                  ParseChunks(save.Bytes(), t);
                  return t;
              }()),
              "1[2]");
}

TEST(HostSceneFileTest, DamagedHeadersStopTheirLevelWithoutLeavingTheBytes) {
    const auto good = ChunkCraft().Begin(1).Data(2, Bytes({1, 2, 3, 4})).End().Data(3, {}).Bytes();
    // Chunk 1's body is 16 bytes, so a chunk 2 claiming 5 would end at 12 + 5 = 17, one byte past
    // it.
    auto longer = good;
    SetChunkLength(longer, kChunkHeaderBytes, 5);  // chunk 2 claims a byte of its parent's end
    auto flags = good;
    // Offset 14 is the first flags byte of chunk 2 (header at 12, id in 12 and 13).
    flags[kChunkHeaderBytes + 2] = 0x80;
    auto huge = good;
    SetChunkLength(huge, 0, UINT64_MAX);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* seen;
    } cases[] = {
        {"whole", good, "1{2[4]} 3[0]"},
        {"torn inside the first header", Truncated(good, 5), "!"},
        {"torn inside the body", Truncated(good, good.size() - 13), "!"},
        {"torn inside the last header", Truncated(good, good.size() - 3), "1{2[4]} !"},
        {"a length beyond the parent", longer, "1{!} 3[0]"},
        {"unknown flags", flags, "1{!} 3[0]"},
        {"a length of 2^64 - 1", huge, "!"},
        {"foreign tail", ChunkCraft().Data(1, {}).Raw(Bytes({7, 7, 7})).Bytes(), "1[0] !"},
        {"empty", {}, ""},
    };
    // good has chunk 1's header at 0, chunk 2's at 12 with its body at 24 to 27, and chunk 3's
    // header at 28, 40 bytes in all. Keeping 27 bytes cuts chunk 2's body after three bytes, so
    // chunk 1 fails to open. Keeping 37 leaves nine bytes of chunk 3's header after a whole chunk
    // 1.
    for (const Case& c : cases) {
        ChunkLoad load(c.bytes);
        EXPECT_EQ(Walk(load), c.seen) << c.name;
        // Once a level has failed, OpenChunk keeps answering IO_END. Because Walk closes each
        // chunk it opened, the depth ends at zero.
        EXPECT_EQ(load.OpenChunk(), IO_END) << c.name << ": a damaged level stays at its end";
        EXPECT_EQ(load.OpenDepth(), 0u) << c.name;
    }
}

TEST(HostSceneFileTest, StringChunksOfOddLengthOrLoneSurrogatesAreHandled) {
    const auto bytes =
        ChunkCraft().Data(1, Bytes({'a', 0, 'b'})).Data(2, Bytes({0x00, 0xD8, 'c', 0})).Bytes();
    ChunkLoad load(bytes);
    MSTR text = L"before";
    load.OpenChunk();
    // Chunk 1 has three bytes, which is not a whole number of 16-bit units, so the read fails and
    // text keeps its old value.
    EXPECT_EQ(load.ReadWStringChunk(text), IO_ERROR);
    EXPECT_EQ(text, L"before");
    load.CloseChunk();
    load.OpenChunk();
    EXPECT_EQ(load.ReadWStringChunk(text), IO_OK);
    // The unit 0xD800 is a high surrogate with no low surrogate after it, so it comes out as
    // U+FFFD and the 'c' after it is kept.
    EXPECT_EQ(text, L"\uFFFDc");
}

TEST(HostSceneFileTest, SceneFilesOnDiskKeepTheirChunksAndRefuseForeignFiles) {
    const std::string path = TempPath("scene.cbl");
    const auto chunks = ChunkCraft().Begin(1).Data(2, Bytes({1, 2})).End().Bytes();
    ASSERT_TRUE(WriteSceneFile(path, chunks));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadSceneFile(path, back));
    EXPECT_EQ(back, chunks);

    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // Overwriting the first byte of the file is enough for ReadSceneFile to refuse it, and back
    // stays empty.
    std::fputc('X', f);
    std::fclose(f);
    back.clear();
    EXPECT_FALSE(ReadSceneFile(path, back)) << "a file without the signature";
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(ReadSceneFile(path + ".missing", back));

    // The path lies inside a folder that does not exist, so the write must fail and leave no file
    // behind.
    const std::string unwritable = TempPath("no_such_folder") + "/scene.cbl";
    EXPECT_FALSE(WriteSceneFile(unwritable, chunks));
    EXPECT_EQ(std::fopen(unwritable.c_str(), "rb"), nullptr);
    std::remove(path.c_str());
}

TEST(HostSceneFileTest, MeshesSaveAndLoadTheirVerticesAndFaces) {
    Mesh mesh;
    mesh.setNumVerts(3);
    mesh.setVert(0, 1.5f, -2.0f, 3.0f);
    mesh.setVert(2, 0.0f, 1e-30f, -0.0f);
    mesh.setNumFaces(2);
    mesh.getFace(0).setVerts(2, 0, 1);
    mesh.getFace(0).setSmGroup(0x80000001u);
    // Edge flags 1, 0, 1 are read back below as 1 + 0 + 4 = 5.
    mesh.getFace(0).setEdgeVisFlags(1, 0, 1);
    mesh.getFace(0).setMatID(0xFFFE);
    mesh.getFace(1).setVerts(0, 1, 2);
    mesh.setMapSupport(1);
    ChunkSave save;
    save.BeginChunk(61);
    ASSERT_EQ(mesh.Save(&save), IO_OK);
    save.EndChunk();
    ASSERT_TRUE(save.Balanced());

    ChunkLoad load(save.Bytes());
    load.OpenChunk();
    Mesh back;
    ASSERT_EQ(back.Load(&load), IO_OK);
    ASSERT_EQ(back.getNumVerts(), 3);
    EXPECT_EQ(back.getVert(0), Point3(1.5f, -2.0f, 3.0f));
    EXPECT_EQ(back.getVert(2), Point3(0.0f, 1e-30f, -0.0f));
    ASSERT_EQ(back.getNumFaces(), 2);
    EXPECT_EQ(back.getFace(0).v[0], 2u);
    EXPECT_EQ(back.getFace(0).v[2], 1u);
    EXPECT_EQ(back.getFace(0).getSmGroup(), 0x80000001u);
    EXPECT_EQ(back.getFace(0).getEdgeVis(0) + 2 * back.getFace(0).getEdgeVis(1) +
                  4 * back.getFace(0).getEdgeVis(2),
              5);
    EXPECT_EQ(back.getFace(0).getMatID(), 0xFFFE);
    EXPECT_EQ(back.getFace(1).flags, 0u);
    EXPECT_FALSE(back.mapSupport(1)) << "map channels are not stored";

    // A file from before face attributes were stored loads with none.
    const auto older = ChunkCraft()
                           .Begin(61)
                           .Data(0x100, Joined({BytesOfFloat(1), BytesOfFloat(2), BytesOfFloat(3)}))
                           .Data(0x110, Joined({BytesOfInt32(0), BytesOfInt32(0), BytesOfInt32(0)}))
                           .End()
                           .Bytes();
    ChunkLoad olderLoad(older);
    olderLoad.OpenChunk();
    // Loading into back again replaces its two faces with the one face of the older file.
    ASSERT_EQ(back.Load(&olderLoad), IO_OK);
    ASSERT_EQ(back.getNumFaces(), 1);
    EXPECT_EQ(back.getFace(0).smGroup, 0u);
    EXPECT_EQ(back.getFace(0).flags, 0u);

    // Every write failure reports failure and leaves the chunks closed.
    for (size_t k = 0; k < 3; ++k) {
        ChunkSave failing;
        // Failing from write 0, 1 or 2 must each fail the Save, so Mesh::Save makes at least three
        // writes; the outer EndChunk still leaves the writer balanced.
        failing.FailWritesFrom(k);
        failing.BeginChunk(61);
        EXPECT_EQ(mesh.Save(&failing), IO_ERROR) << "failing from write " << k;
        failing.EndChunk();
        EXPECT_TRUE(failing.Balanced()) << "failing from write " << k;
    }
}

TEST(HostSceneFileTest, DamagedMeshesLoadAsNothingAndLeaveTheMeshAsItWas) {
    std::vector<ChunkNode> tree;
    const auto vertex = Joined({BytesOfFloat(1), BytesOfFloat(2), BytesOfFloat(3)});
    const auto face = [](int32_t a, int32_t b, int32_t c) {
        return Joined({BytesOfInt32(a), BytesOfInt32(b), BytesOfInt32(c)});
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
    } cases[] = {
        {"a face beyond the vertices",
         ChunkCraft().Data(0x100, vertex).Data(0x110, face(0, 0, 1)).Bytes()},
        {"a partial vertex", ChunkCraft().Data(0x100, Truncated(vertex, 11)).Bytes()},
        {"a negative vertex index",
         ChunkCraft().Data(0x100, vertex).Data(0x110, face(0, -1, 0)).Bytes()},
        {"a torn header", Truncated(ChunkCraft().Data(0x100, vertex).Bytes(), 6)},
        {"attributes for fewer faces than there are",
         ChunkCraft()
             .Data(0x100, vertex)
             .Data(0x110, Joined({face(0, 0, 0), face(0, 0, 0)}))
             .Data(0x120, Joined({BytesOfInt32(1), BytesOfInt32(0)}))
             .Bytes()},
        {"a partial attribute record",
         ChunkCraft().Data(0x100, vertex).Data(0x110, face(0, 0, 0)).Data(0x120, BytesOfInt32(1)).Bytes()},
    };
    // With one vertex, face index 1 is out of range. Truncated(vertex, 11) leaves 11 of the 12
    // bytes of three floats, and cutting to 6 bytes tears the 12-byte header.
    for (const Case& c : cases) {
        // Each body is wrapped in chunk 61, as Mesh::Save's output is. The mesh starts with one
        // vertex so that a failed Load can be seen to leave it unchanged.
        const auto bytes = ChunkCraft().Begin(61).Raw(c.body).End().Bytes();
        ChunkLoad load(bytes);
        load.OpenChunk();
        Mesh mesh;
        mesh.setNumVerts(1);
        EXPECT_EQ(mesh.Load(&load), IO_ERROR) << c.name;
        EXPECT_EQ(mesh.getNumVerts(), 1) << c.name;
        EXPECT_EQ(mesh.getNumFaces(), 0) << c.name;
    }
}

namespace {

// A maker whose slot count is set by the test, as a loaded object's is by
// what its Load read.
class Slots : public ReferenceMaker {
public:
    // count may be set below the four fixed slots, while GetReference and SetReference ignore any
    // index of 4 or more.
    int NumRefs() override { return count; }
    RefTargetHandle GetReference(int i) override { return i < 4 ? slots[i] : nullptr; }
    int count = 4;
    RefTargetHandle slots[4] = {};

protected:
    void SetReference(int i, RefTargetHandle target) override {
        if (i < 4) slots[i] = target;
    }
};

class Target : public ReferenceTarget {
public:
    bool IsAutoDeletable() override { return false; }
};

}  // namespace

TEST(HostSceneFileTest, ReferencesComeBackInTheSlotsThatTheLoadedMakerAllows) {
    Target a, b, c;
    Slots saved;
    saved.ReplaceReference(0, &a);
    saved.ReplaceReference(2, &b);
    saved.ReplaceReference(3, &c);
    // idOf gives each target the id it is saved under, and resolve below maps the ids back.
    const auto idOf = [&](ReferenceTarget* t) -> uint32_t {
        return t == &a ? 10 : t == &b ? 20 : t == &c ? 30 : 0;
    };
    ChunkSave save;
    save.BeginChunk(1);
    ASSERT_EQ(SaveReferences(&save, 5, CollectReferences(saved, idOf)), IO_OK);
    save.EndChunk();

    ChunkLoad load(save.Bytes());
    load.OpenChunk();
    load.OpenChunk();
    EXPECT_EQ(load.CurChunkID(), 5);
    std::vector<SavedReference> refs;
    ASSERT_EQ(LoadReferences(&load, refs), IO_OK);
    // Slots 0, 2 and 3 hold targets, so three (slot, id) pairs are saved; the empty slot 1 is not.
    ASSERT_EQ(refs.size(), 3u);

    Slots loaded;
    loaded.count = 3;  // its Load made room for three slots only
    const auto resolve = [&](uint32_t id) -> ReferenceTarget* {
        return id == 10 ? &a : id == 20 ? &b : id == 30 ? &c : nullptr;
    };
    // With only three slots, the pair for slot 3 finds no room, so two of the three references are
    // restored.
    EXPECT_EQ(RestoreReferences(loaded, refs, resolve), 2);
    EXPECT_EQ(loaded.slots[0], &a);
    EXPECT_EQ(loaded.slots[2], &b);
    EXPECT_EQ(loaded.slots[3], nullptr);
    // b is referenced from slot 2 of both saved and loaded.
    EXPECT_EQ(b.GetDependents().size(), 2u) << "restored slots are linked like any other";
    loaded.DeleteAllRefsFromMe();
    saved.DeleteAllRefsFromMe();

    // Pairs are eight bytes, a slot followed by a target id. These seven bytes end inside the
    // first pair, and refs keeps the three entries it had.
    const auto torn = ChunkCraft().Data(5, Bytes({1, 0, 0, 0, 10, 0, 0})).Bytes();
    ChunkLoad tornLoad(torn);
    tornLoad.OpenChunk();
    EXPECT_EQ(LoadReferences(&tornLoad, refs), IO_ERROR);
    EXPECT_EQ(refs.size(), 3u);

    // A slot saved twice is damage; its first pair stands.
    const auto twice =
        ChunkCraft().Data(5, Bytes({2, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0})).Bytes();
    ChunkLoad twiceLoad(twice);
    twiceLoad.OpenChunk();
    EXPECT_EQ(LoadReferences(&twiceLoad, refs), IO_ERROR);
    // Both pairs name slot 2, with targets 10 and 20; refs is replaced by the first pair alone.
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].slot, 2);
    EXPECT_EQ(refs[0].target, 10u);
}
