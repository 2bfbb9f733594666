/*
 * Round-trips the scattering object Tessmoor through its chunked scene-file save and load, and
 * checks how the loader copes with old, damaged and incomplete chunks. Tests get their bytes
 * either by saving a configured object with ChunkSave or by writing chunks directly with
 * ChunkCraft. They then load those bytes into a new loading-mode object through ChunkLoad and
 * compare fields. References to scene nodes are collected by handle outside the chunks and
 * restored after load. The library sets held by the PluginConfig singleton decide which saved
 * library entries resolve, so the fixture fills them before each test and clears them after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "engine/StoredForms.h"
#include "host/chunk_craft.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/saved_references.h"
#include "host/scene_file.h"
#include "host/scene_io.h"
#include "object/SceneFileChunks.h"
#include "object/Tessmoor.h"
#include "object/TessmoorClassDesc.h"
#include "settings/GroupChunks.h"
#include "settings/PluginConfig.h"
#include "ui/DialogProcHolders.h"

using namespace Cobblane;
using namespace HostApp;

namespace {

class SceneFileChunksTest : public ::testing::Test {
protected:
    // Adds two sets: Rocks, with models rock0 and rock1, and Trees, with tree0. Library keys
    // therefore use set index 0 or 1, and several tests rely on these indexes.
    void SetUp() override {
        auto& sets = PluginConfig::Get().librarySets;
        sets.emplace_back(L"Rocks", L"rocks.max", L"", L"");
        sets.back().AddModel(L"rock0");
        sets.back().AddModel(L"rock1");
        sets.emplace_back(L"Trees", L"trees.max", L"", L"");
        sets.back().AddModel(L"tree0");
    }
    void TearDown() override {
        // The scene and the singleton's sets outlive a single test, so both are reset here to keep
        // tests independent.
        HostApp::ResetScene();
        PluginConfig::Get().librarySets.clear();
    }

    // Checks the save result and that every opened chunk was closed, then returns the bytes
    // written.
    static std::vector<uint8_t> Saved(Tessmoor& object, IOResult expected = IO_OK) {
        ChunkSave save;
        EXPECT_EQ(object.Save(&save), expected);
        EXPECT_TRUE(save.Balanced());
        return save.Bytes();
    }

    // A loading object after Load, as the host makes it.
    static std::unique_ptr<Tessmoor, void (*)(Tessmoor*)> Loaded(const std::vector<uint8_t>& bytes,
                                                                 IOResult expected = IO_OK,
                                                                 const std::string& what = "") {
        // The object is made in loading mode and disposed of through DeleteThis, as the host does,
        // rather than with delete.
        std::unique_ptr<Tessmoor, void (*)(Tessmoor*)> object(new Tessmoor(true),
                                                              [](Tessmoor* o) { o->DeleteThis(); });
        ChunkLoad load(bytes);
        EXPECT_EQ(object->Load(&load), expected) << what;
        EXPECT_EQ(load.OpenDepth(), 0u) << what << ": the object reader closes what it opens";
        return object;
    }
};

DistributionLibrary::Sample SampleOf(int model, int triangle) {
    DistributionLibrary::Sample s;
    s.scale = 1.5;
    s.model = model;
    s.triangle = triangle;
    // The translation x mirrors the sample's index, so a reloaded sample can be matched to its
    // original place by its transform.
    s.transform.m[3][0] = triangle;
    return s;
}

Group* AddSampledGroup(Tessmoor& object, const wchar_t* name, std::vector<int> models) {
    auto group = std::make_unique<Group>(GroupDefaults{});
    group->name = name;
    // The library's sets, as every group made in a session lists them.
    for (const LibrarySet& set : PluginConfig::Get().librarySets)
        group->modelSets[PreloadedSets].push_back(LibraryModelSet(set, true));
    for (size_t i = 0; i < models.size(); ++i) {
        group->samples.push_back(SampleOf(models[i], static_cast<int>(i)));
        // Each index is inserted at the front, so the display order comes out reversed: three
        // samples give 2, 1, 0.
        group->displayOrder.insert(group->displayOrder.begin(), static_cast<int32_t>(i));
    }
    Group* raw = group.get();
    // The object takes ownership of the group; the returned pointer stays usable while the object
    // holds it.
    object.AdoptGroup(std::move(group));
    return raw;
}

ModelRecord RecordOf(const wchar_t* name, bool fromLibrary, int32_t libraryIndex, double radius) {
    ModelRecord record;
    record.name = name;
    record.fromLibrary = fromLibrary;
    record.libraryIndex = libraryIndex;
    record.radius = radius;
    // Three vertices, with vertex 1 at (1, 2, 3), and one face; the round-trip test checks exactly
    // these after load.
    record.mesh.setNumVerts(3);
    record.mesh.setVert(1, 1.0f, 2.0f, 3.0f);
    record.mesh.setNumFaces(1);
    record.mesh.getFace(0).setVerts(0, 1, 2);
    return record;
}

DistributionLibrary::ModelFootprint FootprintOf(double r) {
    DistributionLibrary::ModelFootprint f;
    f.points = {{0, 0, -1}, {r, 0, -1}, {0, r, -1}};
    f.axis = {0, 0, 1};
    // For r = 2.5 this gives height 5, inner radius 1.25 and outer radius 2.5, so every field
    // holds a different value and a swapped field shows up.
    f.height = 2 * r;
    f.innerRadius = r / 2;
    f.outerRadius = r;
    return f;
}

// A library entry chunk as writers without occurrences wrote it: set and
// model names and a slot.
std::vector<uint8_t> LibraryEntryBytes(const wchar_t* set, const wchar_t* model, int32_t slot) {
    // Builds one chunk 58 holding the set name, the model name and the slot, with no child saying
    // which of several repeated names the entry is.
    return ChunkCraft()
        .Begin(58)
        .Data(89, BytesOfWString(set))
        .Data(90, BytesOfWString(model))
        .Data(91, BytesOfInt32(slot))
        .End()
        .Bytes();
}

}  // namespace

TEST_F(SceneFileChunksTest, AMinimalObjectIsStoredInIdOrderWithItsWidths) {
    Tessmoor object(true);
    // A default object with no groups, no records and no library entries.
    const auto bytes = Saved(object);
    std::vector<ChunkNode> tree;
    ASSERT_TRUE(ParseChunks(bytes, tree));
    // Each chunk is listed as its id followed by its body width in brackets, or its children in
    // braces, so the string pins both the order and the sizes of the format.
    EXPECT_EQ(DescribeChunks(tree),
              "0[4] 44[4] 45[4] 46[4] 47[12] 48[4] 49[1] 50[1] 51[1] 52[4] 53[1] 54[4] 55[1] 56[4] "
              "57[4] 63[1] 64[1] 65[24] 66[1] 67[1] 68{78[4] 79[0] 80[4] 81[0] 82[24] 83[24]} 69[1] "
              "70[0] 71[0] 72[0]");
    // The default values stored: chunk 0 holds 1, chunk 44 holds -1 (matching the loaded active
    // group index), chunk 52 holds 5000, and chunk 57 holds a float 1.
    EXPECT_EQ(FindChunk(tree, {0})->body, BytesOfInt32(1));
    EXPECT_EQ(FindChunk(tree, {44})->body, BytesOfInt32(-1));
    EXPECT_EQ(FindChunk(tree, {52})->body, BytesOfInt32(5000));
    EXPECT_EQ(FindChunk(tree, {48})->body, BytesOfInt32(-1));
    EXPECT_EQ(FindChunk(tree, {54})->body, BytesOfInt32(-1));
    EXPECT_EQ(FindChunk(tree, {56})->body, BytesOfInt32(1000));
    EXPECT_EQ(FindChunk(tree, {57})->body, BytesOfFloat(1.0f));
    EXPECT_EQ(FindChunk(tree, {66})->body, std::vector<uint8_t>{1});
    EXPECT_EQ(FindChunk(tree, {68, 78})->body, BytesOfInt32(0));

    auto loaded = Loaded(bytes);
    EXPECT_TRUE(loaded->groups.empty());
    EXPECT_EQ(loaded->activeGroupIndex, -1);
}

TEST_F(SceneFileChunksTest, ARichObjectComesBackFieldByFieldWithItsReferences) {
    // Nearly every saved field is set to a value other than its default, so a field left out of
    // save or load shows up as a mismatch.
    Tessmoor saved(true);
    AddSampledGroup(saved, L"first", {0, 1, 1});
    // The name carries a carriage return and a newline, which must come back unchanged.
    Group* second = AddSampledGroup(saved, L"second\r\n", {1, 0});
    second->frozen = true;
    saved.activeGroupIndex = 1;
    saved.nextGroupNumber = 7;
    saved.presetIndex = 3;
    // After load these are checked as convex hull off, multithread off, collision objects on and a
    // try limit of 321.
    saved.SetGenerationOptions(false, false, true, 321);
    saved.models.records = {RecordOf(L"rock1", true, 0, 2.5), RecordOf(L"Box001", false, -1, 1.25)};
    saved.models.footprints = {FootprintOf(2.5), FootprintOf(1.25)};
    saved.models.libraryMap[ModelKey{0, 0, 1}] = 0;
    saved.models.libraryMap[ModelKey{0, 1, -1}] = 1;  // the collision proxy of tree0
    saved.models.libraryMap[ModelKey{0, 0, 0}] = 2;
    saved.SetExportFlags(true, true);
    saved.render.renderMeshes = false;
    saved.generation.hasResult = true;
    saved.deletion.deletionPending = true;
    // Group ids may differ after load, so the undo entries and keep bits are later checked against
    // the loaded groups' ids rather than these.
    const GroupId firstId = saved.groups[0].id, secondId = saved.groups[1].id;
    // The first step deletes sample 2 of the first group and sample 0 of the second, and freezes
    // the second group.
    saved.deletion.undoStack.push_back({{{firstId, 2}, {secondId, 0}}, {secondId}});
    saved.deletion.undoStack.push_back({{{firstId, 0}}, {}});
    saved.deletion.deletedTriangles = {{0, true}, {5, false}};
    saved.deletion.keepBits[secondId] = {false, true};
    saved.SetIconSize(12.5f);
    saved.SetIconCorner(Point3(-1.0f, 2.0f, 0.5f));
    saved.display.contentBox = Box3(Point3(-3, -2, -1), Point3(4, 5, 6.5f));
    // Matched after load as placeholders on, placeholder 1, display limit on, a fraction of 0.25
    // and a count of -1.
    saved.StoreDisplayOptions(true, 1, true, 0.25f, -1);
    Mesh plane;
    plane.setNumVerts(3);
    plane.setVert(2, 0.0f, 9.0f, 0.0f);
    plane.setNumFaces(1);
    plane.getFace(0).setVerts(0, 1, 2);
    plane.getFace(0).setSmGroup(4);
    plane.getFace(0).setEdgeVisFlags(1, 1, 0);
    // An empty shape and a one-face plane with a smoothing group and edge flags, so that shapes of
    // both kinds are exercised.
    saved.display.placeholderShapes = {Mesh(), plane};
    saved.display.placeholderNames = {L"Nothing", L"Plane"};
    DistributionLibrary::Mesh& surface = saved.generation.distributionMesh;
    surface.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0.5}};
    surface.triangles = {DistributionLibrary::Triangle(0, 1, 2)};
    surface.triangles[0].area = 3.0;
    surface.triangles[0].neighbour[1] = 7;
    surface.triangles[0].normal = {0, 0, 1};
    surface.triangles[0].enabled = false;
    surface.boxMin = {0, 0, 0};
    surface.boxMax = {2, 3, 0.5};

    // Nodes in the model and library slots, saved by handle as the host does.
    INode* box = NewMeshNode(L"Box001");
    INode* rock = NewMeshNode(L"rock1");
    INode* proxy = NewMeshNode(L"tree0 proxy");
    saved.SetModelNode(1, box);
    saved.SetLibraryNode(0, rock);
    saved.SetLibraryNode(1, proxy);
    // Maps each referenced node to its handle. The list is taken before the save, because node
    // references travel beside the chunks rather than inside them.
    const auto refs = CollectReferences(saved, [](ReferenceTarget* t) {
        auto* node = dynamic_cast<INode*>(t);
        return node ? node->GetHandle() : 0u;
    });

    auto loaded = Loaded(Saved(saved));
    // Three nodes come back: the model node and both library nodes.
    EXPECT_EQ(RestoreReferences(*loaded, refs,
                                [](uint32_t h) -> ReferenceTarget* {
                                    return GetCOREInterface()->GetINodeByHandle(h);
                                }),
              3);

    ASSERT_EQ(loaded->groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        const Group& a = *saved.groups[g];
        const Group& b = *loaded->groups[g];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.frozen, b.frozen);
        ASSERT_EQ(a.samples.size(), b.samples.size());
        for (size_t i = 0; i < a.samples.size(); ++i) {
            EXPECT_EQ(a.samples[i].model, b.samples[i].model);
            EXPECT_TRUE(a.samples[i].transform == b.samples[i].transform);
        }
        EXPECT_EQ(a.displayOrder, b.displayOrder);
    }
    EXPECT_EQ(loaded->activeGroupIndex, 1);
    EXPECT_EQ(loaded->nextGroupNumber, 7);
    EXPECT_EQ(loaded->presetIndex, 3);
    EXPECT_FALSE(loaded->generation.options.convexHull);
    EXPECT_FALSE(loaded->generation.options.multithread);
    EXPECT_TRUE(loaded->generation.options.useCollisionObjects);
    EXPECT_EQ(loaded->generation.options.tryLimit, 321);

    ASSERT_EQ(loaded->models.records.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ModelRecord& a = saved.models.records[i];
        const ModelRecord& b = loaded->models.records[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.fromLibrary, b.fromLibrary);
        EXPECT_EQ(a.libraryIndex, b.libraryIndex);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(b.mesh.getNumVerts(), 3);
        EXPECT_EQ(b.mesh.getVert(1), Point3(1, 2, 3));
        EXPECT_EQ(b.mesh.getNumFaces(), 1);
        const auto& fa = saved.models.footprints[i];
        const auto& fb = loaded->models.footprints[i];
        ASSERT_EQ(fa.points.size(), fb.points.size());
        EXPECT_EQ(fa.points[1].x, fb.points[1].x);
        EXPECT_EQ(fa.points[1].z, fb.points[1].z);
        EXPECT_EQ(fa.axis.z, fb.axis.z);
        EXPECT_EQ(fa.height, fb.height);
        EXPECT_EQ(fa.innerRadius, fb.innerRadius);
        EXPECT_EQ(fa.outerRadius, fb.outerRadius);
    }
    EXPECT_EQ(loaded->models.libraryMap, saved.models.libraryMap) << "the proxy resolves again";
    EXPECT_EQ(loaded->NumRefs(), saved.NumRefs());
    EXPECT_EQ(loaded->GetModelNode(1), box);
    EXPECT_EQ(loaded->models.records[1].node, box);
    EXPECT_EQ(loaded->GetLibraryNode(0), rock);
    EXPECT_EQ(loaded->GetLibraryNode(1), proxy);

    EXPECT_TRUE(loaded->exporting.groupByGroups);
    EXPECT_TRUE(loaded->exporting.groupByInstances);
    EXPECT_FALSE(loaded->render.renderMeshes);
    EXPECT_TRUE(loaded->generation.hasResult);
    EXPECT_TRUE(loaded->deletion.deletionPending);
    // The undo entries and keep bits must name the loaded groups' ids, which shows that ids are
    // remapped on load.
    const GroupId firstNow = loaded->groups[0].id, secondNow = loaded->groups[1].id;
    ASSERT_EQ(loaded->deletion.undoStack.size(), 2u);
    EXPECT_EQ(loaded->deletion.undoStack[0].deletedSamples,
              (std::vector<std::pair<GroupId, int32_t>>{{firstNow, 2}, {secondNow, 0}}));
    EXPECT_EQ(loaded->deletion.undoStack[0].frozenGroups, std::vector<GroupId>{secondNow});
    EXPECT_EQ(loaded->deletion.undoStack[1].deletedSamples.size(), 1u);
    EXPECT_EQ(loaded->deletion.deletedTriangles, saved.deletion.deletedTriangles);
    ASSERT_EQ(loaded->deletion.keepBits.size(), 1u);
    EXPECT_EQ(loaded->deletion.keepBits[secondNow], (std::vector<bool>{false, true}));

    const DisplayState& a = saved.display;
    const DisplayState& b = loaded->display;
    EXPECT_EQ(b.iconSize, 12.5f);
    EXPECT_EQ(b.iconCorner, a.iconCorner);
    ASSERT_EQ(b.iconMesh.getNumVerts(), a.iconMesh.getNumVerts()) << "the icon is built on load";
    EXPECT_EQ(b.iconMesh.getVert(2), a.iconMesh.getVert(2));
    EXPECT_EQ(b.iconMesh.getNumFaces(), a.iconMesh.getNumFaces());
    EXPECT_EQ(b.contentBox.pmin, a.contentBox.pmin);
    EXPECT_EQ(b.contentBox.pmax, a.contentBox.pmax);
    EXPECT_TRUE(b.usePlaceholders);
    EXPECT_EQ(b.placeholderIndex, 1);
    EXPECT_TRUE(b.displayLimit);
    EXPECT_EQ(b.displayCount, -1);
    EXPECT_EQ(b.displayFraction, 0.25f);
    EXPECT_EQ(b.placeholderNames, a.placeholderNames);
    ASSERT_EQ(b.placeholderShapes.size(), 2u);
    EXPECT_EQ(b.placeholderShapes[0].getNumVerts(), 0);
    ASSERT_EQ(b.placeholderShapes[1].getNumFaces(), 1);
    EXPECT_EQ(b.placeholderShapes[1].getVert(2), Point3(0, 9, 0));
    EXPECT_EQ(b.placeholderShapes[1].getFace(0).getSmGroup(), 4u);
    EXPECT_EQ(b.placeholderShapes[1].getFace(0).flags, plane.getFace(0).flags);

    const DistributionLibrary::Mesh& back = loaded->generation.distributionMesh;
    ASSERT_EQ(back.vertices.size(), 3u);
    EXPECT_EQ(back.vertices[2].z, 0.5);
    ASSERT_EQ(back.triangles.size(), 1u);
    EXPECT_EQ(back.triangles[0].vertex[2], 2);
    EXPECT_EQ(back.triangles[0].area, 3.0);
    EXPECT_EQ(back.triangles[0].neighbour[1], 7);
    EXPECT_EQ(back.triangles[0].normal.z, 1.0);
    EXPECT_FALSE(back.triangles[0].enabled);
    EXPECT_EQ(back.boxMax.y, 3.0);
    EXPECT_EQ(back.boxMax.z, 0.5);
    // Drops the references both objects hold on the nodes before the fixture resets the scene.
    loaded->DeleteAllRefsFromMe();
    saved.DeleteAllRefsFromMe();
}

TEST_F(SceneFileChunksTest, LibraryEntriesThatNoLongerResolveKeepTheirSlots) {
    // Three library entries: rock0 in slot 0, tree0 in slot 1 and rock1 in slot 2, with nodes
    // placed in slots 1 and 2.
    Tessmoor saved(true);
    saved.models.libraryMap[ModelKey{0, 0, 0}] = 0;
    saved.models.libraryMap[ModelKey{0, 1, 0}] = 1;
    saved.models.libraryMap[ModelKey{0, 0, 1}] = 2;
    INode* tree = NewMeshNode(L"tree0");
    INode* rock = NewMeshNode(L"rock1");
    saved.SetLibraryNode(1, tree);
    saved.SetLibraryNode(2, rock);
    const auto refs = CollectReferences(saved, [](ReferenceTarget* t) {
        return dynamic_cast<INode*>(t) ? dynamic_cast<INode*>(t)->GetHandle() : 0u;
    });
    const auto bytes = Saved(saved);

    PluginConfig::Get().librarySets[1].name = L"Forest";  // the tree's set was renamed
    auto loaded = Loaded(bytes);
    EXPECT_EQ(loaded->NumRefs(), 7) << "the dropped entry keeps its slot";
    // Only the key that no longer names a library model is dropped; every other key keeps its
    // slot.
    EXPECT_EQ(loaded->models.libraryMap.count(ModelKey{0, 1, 0}), 0u);
    EXPECT_EQ(loaded->models.libraryMap.at(ModelKey{0, 0, 1}), 2);
    RestoreReferences(*loaded, refs, [](uint32_t h) -> ReferenceTarget* {
        return GetCOREInterface()->GetINodeByHandle(h);
    });
    EXPECT_EQ(loaded->GetLibraryNode(2), rock) << "rock1's node lands in rock1's slot";
    loaded->DeleteAllRefsFromMe();
    saved.DeleteAllRefsFromMe();
}

// Set and model names may repeat, within a set and across sets: every entry,
// proxies too, comes back under its own key. Under a library that lacks some
// of them they keep their slots and, through a save, their names, so that
// the whole library brings every entry back to its key.
TEST_F(SceneFileChunksTest, LibraryEntriesOfRepeatedNamesKeepTheirKeysThroughALibraryWithoutThem) {
    // Both sets share a name and differ only by file, and each lists the same model name twice, so
    // only position can tell the entries apart.
    auto& sets = PluginConfig::Get().librarySets;
    sets.clear();
    for (const wchar_t* file : {L"a.max", L"b.max"}) {
        sets.emplace_back(L"Twin", file, L"", L"");
        sets.back().AddModel(L"Rock");
        sets.back().AddModel(L"Rock");
    }
    // A copy of the full library, restored after each case.
    const std::vector<LibrarySet> whole = sets;
    Tessmoor saved(true);
    // Slots (5i + 3) mod 8 for i = 0..7 give 3, 0, 5, 2, 7, 4, 1, 6: every slot is used once and
    // no key gets the slot equal to its position.
    int32_t i = 0;
    // Slots out of key order, as merges in another order give them.
    for (int32_t set : {0, 1})
        for (int32_t model : {-2, -1, 0, 1})
            saved.models.libraryMap[{0, set, model}] = (5 * i++ + 3) % 8;
    const auto bytes = Saved(saved);
    EXPECT_EQ(Loaded(bytes)->models.libraryMap, saved.models.libraryMap) << "the same library";
    EXPECT_EQ(Saved(*Loaded(bytes)), bytes) << "the same library saves the same bytes";

    struct Case {
        const char* name;
        std::vector<LibrarySet> library;
        size_t held;
    };
    // Set 0 loses its second Rock, which leaves part of its entries without a model.
    std::vector<LibrarySet> secondModelGone = whole;
    secondModelGone[0].models.pop_back();
    // The held count is the number of entries that found no model: 4 for a missing set, 2 when one
    // model goes, and all 8 without a library.
    const Case cases[] = {
        {"the second set missing", {whole[0]}, 4},
        {"the first set missing", {whole[1]}, 4},
        {"a model missing", secondModelGone, 2},
        {"no library", {}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sets = c.library;
        auto without = Loaded(bytes);
        // Held entries still occupy their reference slots, so the slot count matches the saved
        // object's.
        EXPECT_EQ(without->NumRefs(), saved.NumRefs());
        EXPECT_EQ(without->models.heldLibraryEntries.size(), c.held);
        for (const auto& [key, slot] : without->models.libraryMap) {
            // Placeholder keys carry held entries and have no saved key to compare against.
            if (IsLibraryPlaceholder(key)) continue;
            EXPECT_EQ(saved.models.libraryMap.at(key), slot)
                << key.setIndex << " " << key.modelIndex;
        }
        // Saving and loading again under the reduced library, then restoring the full library,
        // must bring back every original key and slot.
        const auto resaved = Saved(*without);
        const auto twice = Loaded(resaved);
        EXPECT_EQ(Saved(*twice), resaved) << "held names are saved again as they came";
        sets = whole;
        EXPECT_EQ(Loaded(resaved)->models.libraryMap, saved.models.libraryMap);
    }

    // Files saved before entries said which of a repeated name they are name
    // every repeat as the first; in key order, each takes the next place.
    const auto entry = [](int32_t slot) { return LibraryEntryBytes(L"Twin", L"Rock", slot); };
    // Five old-style entries, all naming Twin and Rock, with slots 1, 0, 2, 3 and 4 in file order.
    std::vector<uint8_t> older = entry(1);
    for (int32_t slot : {0, 2, 3, 4}) {
        const auto more = entry(slot);
        older.insert(older.end(), more.begin(), more.end());
    }
    // Four places for five entries: the last is held.
    const auto loaded = Loaded(older);
    // In key order the first four entries take (0,0,0), (0,0,1), (0,1,0) and (0,1,1) with slots 1,
    // 0, 2 and 3. The fifth gets a placeholder key holding slot 4.
    EXPECT_EQ(loaded->models.libraryMap,
              (std::map<ModelKey, int32_t>{{{0, 0, 0}, 1},
                                           {{0, 0, 1}, 0},
                                           {{0, 1, 0}, 2},
                                           {{0, 1, 1}, 3},
                                           {LibraryPlaceholderKey(4), 4}}));
    EXPECT_EQ(loaded->models.heldLibraryEntries.size(), 1u);
}

TEST_F(SceneFileChunksTest, DamagedFilesLoadWhatTheyCanAndStayInStep) {
    // Builds one group chunk: the sample count, 120 bytes per encoded sample, and a display order
    // written from n - 1 down to 0.
    const auto group = [](std::vector<int> models) {
        ChunkCraft c;
        c.Begin(43).Data(39, BytesOfInt32(static_cast<int32_t>(models.size())));
        std::vector<uint8_t> samples(models.size() * 120);
        for (size_t i = 0; i < models.size(); ++i)
            DistributionLibrary::EncodeSample(SampleOf(models[i], static_cast<int>(i)),
                                              samples.data() + 120 * i);
        std::vector<uint8_t> order;
        for (size_t i = 0; i < models.size(); ++i) {
            const auto b = BytesOfInt32(static_cast<int32_t>(models.size() - 1 - i));
            order.insert(order.end(), b.begin(), b.end());
        }
        c.Data(40, samples).Data(41, order).End();
        return c.Bytes();
    };
    // One model record named m, so only model index 0 names a record.
    const auto record = ChunkCraft().Begin(59).Data(75, BytesOfWString(L"m")).End().Bytes();
    const auto ints = [](std::vector<int32_t> v) {
        std::vector<uint8_t> out;
        for (int32_t i : v) {
            const auto b = BytesOfInt32(i);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    };
    // Builds one keep-bits entry: the group's position, the count, and the values as int32s.
    const auto keep = [&](int32_t position, int32_t count, std::vector<int32_t> values) {
        return ChunkCraft()
            .Begin(72)
            .Begin(100)
            .Data(101, BytesOfInt32(position))
            .Data(102, BytesOfInt32(count))
            .Data(103, ints(values))
            .End()
            .End()
            .Bytes();
    };
    // Builds one undo step: the count of group-and-sample pairs, the pairs as flat int32s, then
    // the count and list of frozen group positions.
    const auto undo = [&](int32_t n, std::vector<int32_t> pairs, int32_t m,
                          std::vector<int32_t> frozen) {
        return ChunkCraft()
            .Begin(70)
            .Begin(92)
            .Data(93, BytesOfInt32(n))
            .Data(94, ints(pairs))
            .Data(95, BytesOfInt32(m))
            .Data(96, ints(frozen))
            .End()
            .End()
            .Bytes();
    };
    // A library entry for rock0, the first model of the first set.
    const auto library = [](int32_t slot) { return LibraryEntryBytes(L"Rocks", L"rock0", slot); };
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        Bytes file;
        IOResult result;
        void (*check)(Tessmoor&);
    };
    // Each case pairs a file with the expected load result and a check of what survived. Fields a
    // case does not touch keep their defaults.
    const Case cases[] = {
        {"a wrong version keeps what came before it",
         Joined({group({0}), ChunkCraft().Data(44, BytesOfInt32(0)).Data(0, BytesOfInt32(2)).Data(45, BytesOfInt32(9)).Bytes()}),
         IO_ERROR,
         [](Tessmoor& o) {
             EXPECT_EQ(o.groups.size(), 1u);
             // Chunks before the bad version are applied, so the group and the active index stay;
             // the chunk after the version is not applied.
             EXPECT_EQ(o.activeGroupIndex, 0);
             EXPECT_EQ(o.nextGroupNumber, 0);
             EXPECT_TRUE(o.groups[0]->samples.empty()) << "no record names model 0";
         }},
        {"unknown, repeated and short chunks",
         ChunkCraft().Data(99, {1}).Data(44, BytesOfInt32(3)).Data(44, BytesOfInt32(4)).Data(52, {1, 2}).Data(48, {7}).Bytes(),
         IO_OK,
         [](Tessmoor& o) {
             // Of two copies of a chunk the last one wins, the unknown chunk 99 is skipped, and a
             // chunk too short for its value leaves the default in place.
             EXPECT_EQ(o.activeGroupIndex, 4);
             EXPECT_EQ(o.generation.options.tryLimit, 5000);
             EXPECT_EQ(o.presetIndex, -1);
         }},
        {"a fifth model-set list does not swallow the next group",
         Joined({ChunkCraft()
                     .Begin(43)
                     .Data(12, {})
                     .Data(12, {})
                     .Data(12, {})
                     .Data(12, {})
                     .Begin(12)
                     .Begin(10)
                     .End()
                     .End()
                     .End()
                     .Bytes(),
                 group({0}), record, ChunkCraft().Data(44, BytesOfInt32(1)).Bytes()}),
         IO_OK,
         [](Tessmoor& o) {
             // The malformed fifth list is skipped as a whole, so the group after it is still read
             // as the second group.
             ASSERT_EQ(o.groups.size(), 2u);
             EXPECT_EQ(o.groups[1]->samples.size(), 1u);
             EXPECT_EQ(o.models.records.size(), 1u);
             EXPECT_EQ(o.activeGroupIndex, 1);
         }},
        {"samples naming no record are dropped and the rest renumbered",
         Joined({group({0, 5, 0, -1}), record, keep(0, 4, {0, 1, 1, 0}),
                 undo(3, {0, 2, 0, 1, 0, 3}, 0, {})}),
         IO_OK,
         [](Tessmoor& o) {
             // Models 5 and -1 have no record, so samples 1 and 3 go and samples 0 and 2 become 0
             // and 1. The display order 3, 2, 1, 0 becomes 1, 0. The keep values 0, 1, 1, 0 keep
             // only those of samples 0 and 2. Of the undo pairs naming samples 2, 1 and 3, only
             // sample 2 survives, as index 1.
             const Group& g = *o.groups[0];
             ASSERT_EQ(g.samples.size(), 2u);
             EXPECT_EQ(g.samples[1].triangle, 2);
             EXPECT_EQ(g.displayOrder, (std::vector<int32_t>{1, 0}));
             EXPECT_EQ(o.deletion.keepBits.at(o.groups[0].id), (std::vector<bool>{false, true}));
             ASSERT_EQ(o.deletion.undoStack.size(), 1u);
             EXPECT_EQ(o.deletion.undoStack[0].deletedSamples,
                       (std::vector<std::pair<GroupId, int32_t>>{{o.groups[0].id, 1}}));
         }},
        {"undo pairs and frozen groups out of range are dropped",
         Joined({group({0, 0}), record, undo(4, {0, 1, 1, 0, 0, 2, -1, 0}, 2, {0, 7})}), IO_OK,
         [](Tessmoor& o) {
             // Of the pairs (0,1), (1,0), (0,2) and (-1,0), only (0,1) names an existing group and
             // sample. Of the frozen groups 0 and 7, only 0 exists.
             ASSERT_EQ(o.deletion.undoStack.size(), 1u);
             EXPECT_EQ(o.deletion.undoStack[0].deletedSamples.size(), 1u);
             EXPECT_EQ(o.deletion.undoStack[0].frozenGroups.size(), 1u);
         }},
        {"undo steps with negative, huge or unbacked counts are skipped",
         Joined({group({0}), record, undo(-1, {}, 0, {}), undo(INT32_MAX, {0, 0}, 0, {}), undo(1, {}, 0, {})}), IO_OK,
         [](Tessmoor& o) { EXPECT_TRUE(o.deletion.undoStack.empty()); }},
        {"keep bits take the group's sample count",
         Joined({group({0, 0, 0}), record, keep(0, 1, {0})}), IO_OK,
         [](Tessmoor& o) { EXPECT_EQ(o.deletion.keepBits.at(o.groups[0].id), (std::vector<bool>{false, true, true})); }},
        {"keep entries of a missing group, a negative or huge count, or no values are ignored",
         Joined({group({0}), record, keep(3, 1, {0}), keep(0, -1, {}), keep(0, INT32_MAX, {0}),
                 ChunkCraft().Begin(72).Begin(100).Data(101, BytesOfInt32(0)).Data(102, BytesOfInt32(1)).End().End().Bytes()}),
         IO_OK, [](Tessmoor& o) { EXPECT_TRUE(o.deletion.keepBits.empty()); }},
        {"library slots beyond the entries or taken twice are dropped",
         Joined({library(INT32_MAX), library(1), library(1), library(-4)}), IO_OK,
         [](Tessmoor& o) {
             EXPECT_EQ(o.NumRefs(), 6) << "slot 1 and the placeholder below it";
             // The first entry with a usable slot, slot 1, takes rock0's key. The repeated slot 1
             // and the slots out of range are dropped.
             EXPECT_EQ(o.models.libraryMap.at(ModelKey{0, 0, 0}), 1);
         }},
        {"records and footprints of unequal counts",
         Joined({record, record, ChunkCraft().Begin(60).Data(86, BytesOfDouble(1)).End().Begin(60).End().Begin(60).End().Bytes()}),
         IO_OK,
         [](Tessmoor& o) {
             // There are three footprint chunks for two records. The footprints are cut to the
             // record count, and the first keeps the height its chunk gave.
             EXPECT_EQ(o.models.records.size(), 2u);
             ASSERT_EQ(o.models.footprints.size(), 2u);
             EXPECT_EQ(o.models.footprints[0].height, 1.0);
         }},
        {"deleted triangles with a negative index are dropped",
         ChunkCraft()
             .Begin(71)
             .Begin(97)
             .Data(98, BytesOfInt32(-3))
             .Data(99, {1})
             .End()
             .Begin(97)
             .Data(98, BytesOfInt32(0))
             .End()
             .End()
             .Bytes(),
         IO_OK,
         [](Tessmoor& o) { EXPECT_EQ(o.deletion.deletedTriangles, (std::map<int32_t, bool>{{0, false}})); }},
        {"a torn tail", Truncated(Joined({group({0}), record}), 100), IO_OK,
         [](Tessmoor& o) { EXPECT_TRUE(o.groups.empty()); }},
        {"a wrong version leaves the icon unbuilt",
         ChunkCraft().Data(46, BytesOfFloat(4)).Data(0, BytesOfInt32(7)).Bytes(), IO_ERROR,
         [](Tessmoor& o) {
             // The icon size read before the bad version stays, but the icon mesh is not built.
             EXPECT_EQ(o.display.iconSize, 4.0f);
             EXPECT_EQ(o.display.iconMesh.getNumVerts(), 0);
         }},
        {"short corner and box chunks keep their defaults",
         ChunkCraft().Data(47, Joined({BytesOfFloat(1), BytesOfFloat(2)})).Data(65, BytesOfFloat(5)).Bytes(),
         IO_OK,
         [](Tessmoor& o) {
             // The corner has two floats where three are needed, and the box has 4 bytes where 24
             // are needed, so both are ignored.
             EXPECT_EQ(o.display.iconCorner, Point3());
             EXPECT_EQ(o.display.contentBox.pmax, Point3());
             EXPECT_EQ(o.display.iconMesh.getNumVerts(), 4) << "the icon is built on load";
         }},
        {"a damaged placeholder shape keeps its place in the list",
         ChunkCraft()
             .Begin(61).Data(0x100, BytesOfFloat(1)).End()
             .Begin(61).Data(0x100, Joined({BytesOfFloat(1), BytesOfFloat(2), BytesOfFloat(3)})).End()
             .Data(62, BytesOfWString(L"bad"))
             .Data(62, {1, 2, 3})
             .Data(54, BytesOfInt32(1))
             .Bytes(),
         IO_OK,
         [](Tessmoor& o) {
             // The shape with too few bytes for a vertex loads as an empty mesh rather than being
             // left out, so shape indexes still line up with the names. An unreadable name becomes
             // empty.
             ASSERT_EQ(o.display.placeholderShapes.size(), 2u);
             EXPECT_EQ(o.display.placeholderShapes[0].getNumVerts(), 0);
             EXPECT_EQ(o.display.placeholderShapes[1].getNumVerts(), 1);
             EXPECT_EQ(o.display.placeholderNames, (std::vector<std::wstring>{L"bad", L""}));
             EXPECT_EQ(o.display.placeholderIndex, 1);
         }},
        {"a distribution mesh whose triangle names a missing vertex loads empty",
         ChunkCraft()
             .Begin(68)
             .Data(78, BytesOfInt32(1))
             .Data(79, std::vector<uint8_t>(24, 0))
             .Data(80, BytesOfInt32(1))
             .Data(81, Joined({ints({0, 0, 1}), std::vector<uint8_t>(60, 0)}))
             .Data(83, BytesOfDouble(1))
             .End()
             .Bytes(),
         IO_OK,
         [](Tessmoor& o) {
             // Triangle 0 names vertex 1 of a one-vertex mesh, so the whole mesh is dropped, and
             // the minimum corner stays at 0.
             EXPECT_TRUE(o.generation.distributionMesh.vertices.empty());
             EXPECT_TRUE(o.generation.distributionMesh.triangles.empty());
             EXPECT_EQ(o.generation.distributionMesh.boxMin.x, 0.0);
         }},
        {"distribution-mesh counts that are huge, negative or without records size nothing",
         ChunkCraft()
             .Begin(68)
             .Data(78, BytesOfInt32(INT32_MAX))
             .Data(79, std::vector<uint8_t>(48, 0))
             .Data(80, BytesOfInt32(-1))
             .Data(81, std::vector<uint8_t>(72, 0))
             .Data(80, BytesOfInt32(2))
             .Data(82, Joined({BytesOfDouble(-1), BytesOfDouble(-2), BytesOfDouble(-3)}))
             .End()
             .Bytes(),
         IO_OK,
         [](Tessmoor& o) {
             // A vertex count of INT32_MAX backed by only 48 bytes and a negative triangle count
             // allocate nothing. The later triangle count of 2 has no triangle data after it.
             EXPECT_TRUE(o.generation.distributionMesh.vertices.empty());
             EXPECT_TRUE(o.generation.distributionMesh.triangles.empty());
             EXPECT_EQ(o.generation.distributionMesh.boxMin.z, -3.0) << "the bounds still count";
         }},
    };
    for (const Case& c : cases) {
        // Loaded runs before the trace is set, so the case name is passed to it for its own
        // messages.
        auto loaded = Loaded(c.file, c.result, c.name);
        SCOPED_TRACE(c.name);
        c.check(*loaded);
    }
}

TEST_F(SceneFileChunksTest, AFailingWriteEndsTheSaveWithItsResultAndClosedChunks) {
    // Holds a group, a record, a footprint, a library entry, an undo step, a deleted triangle and
    // keep bits, so that every kind of chunk gets written.
    Tessmoor object(true);
    AddSampledGroup(object, L"g", {0, 0});
    object.models.records = {RecordOf(L"m", false, -1, 1)};
    object.models.footprints = {FootprintOf(1)};
    object.models.libraryMap[ModelKey{0, 0, -2}] = 0;
    object.deletion.undoStack.push_back({{{object.groups[0].id, 1}}, {}});
    object.deletion.deletedTriangles[3] = true;
    object.deletion.keepBits[object.groups[0].id] = {true, false};
    ChunkSave whole;
    ASSERT_EQ(object.Save(&whole), IO_OK);
    // The full save counts its writes. Each write is then made to fail in turn, and the save must
    // stop right after that write, report the error and close every open chunk.
    for (size_t k = 0; k < whole.WriteCount(); ++k) {
        ChunkSave save;
        save.FailWritesFrom(k);
        EXPECT_EQ(object.Save(&save), IO_ERROR) << "failing from write " << k;
        EXPECT_EQ(save.WriteCount(), k + 1) << "failing from write " << k;
        EXPECT_TRUE(save.Balanced()) << "failing from write " << k;
    }
}

TEST_F(SceneFileChunksTest, ScenesOnDiskLoadIntoAFreshObject) {
    Tessmoor saved(true);
    AddSampledGroup(saved, L"g", {0});
    saved.models.records = {RecordOf(L"m", false, -1, 1)};
    // The process id keeps test runs that happen at the same time from sharing one file.
    const std::string path =
        ::testing::TempDir() + "scenefile_object_" + std::to_string(getpid()) + ".cbl";
    ASSERT_TRUE(WriteSceneFile(path, Saved(saved)));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadSceneFile(path, bytes));
    auto loaded = Loaded(bytes);
    ASSERT_EQ(loaded->groups.size(), 1u);
    EXPECT_EQ(loaded->groups[0]->samples.size(), 1u);
    std::remove(path.c_str());
}

TEST_F(SceneFileChunksTest, SavingAnEditedObjectFirstPullsTheRolloutsState) {
    // Counts the calls made to named hooks while saving.
    HookRecorder hooks;
    Tessmoor object(false);
    // An object not set as the edited one pulls nothing from the UI when saved.
    Saved(object);
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), 0) << "not edited";

    // Once the object is set as the edited one, a save calls each pull hook once.
    SetEditedObject(&object);
    Saved(object);
    SetEditedObject(nullptr);
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), 1);
    EXPECT_EQ(hooks.Count("PullGenerateOptions"), 1);
    EXPECT_EQ(hooks.Count("PullExportFlags"), 1);

    // Without an active group there is nothing to store into.
    object.activeGroupIndex = 5;
    SetEditedObject(&object);
    Saved(object);
    SetEditedObject(nullptr);
    // The store count stays at 1, because index 5 names no group.
    EXPECT_EQ(hooks.Count("StoreGroupFromUI"), 1);
}

TEST_F(SceneFileChunksTest, AScatteredSceneComesBackWholeInAFreshScene) {
    // The host makes the loaded object through its class, as it would from the module.
    struct Listed {
        Listed() { ClassDirectory::AddClass(GetTessmoorClassDesc()); }
        ~Listed() { ClassDirectory::RemoveClass(GetTessmoorClassDesc()); }
    } listed;
    // Made through the normal constructor and placed in a node named Cobblane001, which is how it
    // is found again after load.
    auto* object = new Tessmoor(false);
    INode* shown = GetCOREInterface()->CreateObjectNode(object);
    shown->SetName(L"Cobblane001");
    INode* ground = NewMeshNode(L"Ground");
    INode* rock = NewMeshNode(L"Rock");
    // Both the target and the model node are held as references that the scene load has to relink.
    object->ReplaceReference(Tessmoor::TARGET_REF, ground);
    object->models.records = {RecordOf(L"Rock", false, -1, 1.0)};
    object->models.footprints = {FootprintOf(1.0)};
    object->SetModelNode(0, rock);
    AddSampledGroup(*object, L"placed", {0, 0, 0});
    const GroupId id = object->groups.back().id;
    object->deletion.deletionPending = true;
    object->deletion.keepBits[id] = {true, false, true};
    object->deletion.undoStack.push_back({{{id, 1}}, {}});

    ChunkSave save;
    // The whole scene is saved, the scene is emptied and then loaded again, so everything checked
    // below must come from the bytes.
    ASSERT_EQ(SaveScene(&save), IO_OK);
    HostApp::ResetScene();
    ChunkLoad load(save.Bytes());
    ASSERT_EQ(LoadScene(&load), IO_OK);

    INode* shownAgain = GetCOREInterface()->GetINodeByName(L"Cobblane001");
    ASSERT_NE(shownAgain, nullptr);
    auto* loaded = dynamic_cast<Tessmoor*>(shownAgain->GetObjectRef());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->target.node, GetCOREInterface()->GetINodeByName(L"Ground"));
    ASSERT_EQ(loaded->models.records.size(), 1u);
    EXPECT_EQ(loaded->models.records[0].node, GetCOREInterface()->GetINodeByName(L"Rock"));
    EXPECT_NE(loaded->models.displayMaterial, nullptr);
    // The loaded object holds two groups, and the placed one is the second.
    ASSERT_EQ(loaded->groups.size(), 2u);
    const Group& group = *loaded->groups[1];
    ASSERT_EQ(group.samples.size(), 3u);
    // Sample 2's translation x equals its index, as SampleOf set it.
    EXPECT_EQ(group.samples[2].transform.m[3][0], 2.0);
    EXPECT_TRUE(loaded->deletion.deletionPending);
    EXPECT_EQ(loaded->deletion.keepBits.at(loaded->groups[1].id), (std::vector<bool>{true, false, true}));
    // Keep bit 1 is false, so sample 1 is reported as not present.
    EXPECT_FALSE(loaded->IsSamplePresent(loaded->groups[1].id, 1));
    ASSERT_EQ(loaded->deletion.undoStack.size(), 1u);
}
