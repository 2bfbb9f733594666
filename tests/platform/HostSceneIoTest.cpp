/*
 * Tests saving and loading a whole host scene through chunks. The fixture registers two
 * SlotObjectDesc classes with ClassDirectory before each test, and removes them after resetting
 * the scene. SaveScene and LoadScene carry the scene through a ChunkSave or a ChunkLoad, while
 * SaveSceneFile and LoadSceneFile go through a file. Damaged input, built with ChunkCraft or read
 * from stored files, must load what it can and return IO_ERROR, leave no chunk open, and bring
 * LiveReferenceTargets back to its earlier value once the scene is reset. Where an id or map slot
 * is given twice, the tests expect the first entry to be kept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "HostScenes.h"
#include "SlotObject.h"
#include "host/chunk_craft.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/scene_file.h"
#include "host/scene_io.h"
#include "host_sdk.h"

using namespace HostApp;
using fixtures::SlotObject;
using fixtures::SlotObjectDesc;

namespace {

// This is the keeper class id; the damaged-scene cases write 0x1234 and 0x5678 into their class
// chunks to name this class.
const Class_ID kKeeperId(0x1234, 0x5678);

class HostSceneIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClassDirectory::AddClass(&desc);
        ClassDirectory::AddClass(&scatterDesc);
    }
    void TearDown() override {
        // The scene is reset before the classes leave the directory, so no object of these classes
        // is still in the scene when they are removed.
        ResetScene();
        ClassDirectory::RemoveClass(&desc);
        ClassDirectory::RemoveClass(&scatterDesc);
    }

    // Makes a TriObject with only its vertex count set and puts it in the scene under a named
    // node.
    INode* MeshNode(const wchar_t* name, int vertices) {
        TriObject* tri = CreateNewTriObject();
        tri->mesh.setNumVerts(vertices);
        INode* node = core->CreateObjectNode(tri);
        node->SetName(name);
        return node;
    }

    static std::vector<uint8_t> Saved() {
        ChunkSave save;
        // EXPECT is used rather than ASSERT, because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_EQ(SaveScene(&save), IO_OK);
        EXPECT_TRUE(save.Balanced());
        return save.Bytes();
    }

    // Looks a layer up by name through the core's layer manager interface.
    static ILayer* LayerNamed(const wchar_t* name) {
        return static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()))
            ->GetLayer(MSTR(name));
    }

    SlotObjectDesc desc{kKeeperId};
    // The scatter object's class as the host sees it: slots, and chunks of
    // its own that the host passes over.
    SlotObjectDesc scatterDesc{Class_ID(0x5de96704, 0x47bf1311)};
    Interface* core = GetCOREInterface();
};

std::vector<INode*> SceneNodes() {
    std::vector<INode*> nodes;
    // std::function lets the lambda call itself. Nodes are listed parent before children, and the
    // root itself is not included.
    std::function<void(INode*)> collect = [&](INode* node) {
        for (int i = 0; i < node->NumberOfChildren(); ++i) {
            nodes.push_back(node->GetChildNode(i));
            collect(node->GetChildNode(i));
        }
    };
    collect(GetCOREInterface()->GetRootNode());
    return nodes;
}

// Inputs that once broke the loader, each kept as the fuzzer found it.
struct Finding {
    const char* name;
    const char* file;  // in tests/fixtures/findings
    IOResult result;
    std::function<void()> check;  // what the scene holds after the load
};

// gtest calls this to print a parameter, so a failing instance names its file.
void PrintTo(const Finding& finding, std::ostream* out) { *out << finding.file; }

class SceneFindingTest : public HostSceneIoTest, public ::testing::WithParamInterface<Finding> {};

}  // namespace

TEST_F(HostSceneIoTest, AWholeSceneComesBackInAFreshOne) {
    fixtures::BuildWholeHostScene(kKeeperId);
    const auto bytes = Saved();
    // After the reset Ground is gone, so every node found below was made by LoadScene from the
    // bytes.
    ResetScene();
    ASSERT_EQ(core->GetINodeByName(L"Ground"), nullptr);
    ChunkLoad load(bytes);
    ASSERT_EQ(LoadScene(&load), IO_OK);

    INode* ground2 = core->GetINodeByName(L"Ground");
    INode* rock2 = core->GetINodeByName(L"Rock");
    INode* shown2 = core->GetINodeByName(L"Keeper001");
    INode* instance2 = core->GetINodeByName(L"Keeper002");
    ASSERT_TRUE(ground2 && rock2 && shown2 && instance2);
    EXPECT_EQ(ground2->GetNodeTM(0).GetTrans(), Point3(1, 2, 3));
    EXPECT_EQ(ground2->GetWireColor(), 0x00112233u);
    // Ground comes back with three vertices and Rock with five, so each node got its own mesh
    // back.
    EXPECT_EQ(static_cast<TriObject*>(ground2->GetObjectRef())->mesh.getNumVerts(), 3);
    EXPECT_EQ(rock2->GetParentNode(), ground2);
    EXPECT_TRUE(rock2->IsHidden());
    EXPECT_TRUE(rock2->IsAnimated());
    EXPECT_EQ(rock2->GetObjOffsetPos(), Point3(0, 0, 4));
    EXPECT_EQ(static_cast<TriObject*>(rock2->GetObjectRef())->mesh.getNumVerts(), 5);
    ILayer* props2 = LayerNamed(L"Props");
    ASSERT_NE(props2, nullptr);
    EXPECT_EQ(rock2->GetLayer(), props2);

    auto* paint2 = dynamic_cast<StdMat*>(ground2->GetMtl());
    ASSERT_NE(paint2, nullptr);
    EXPECT_EQ(paint2->GetName(), L"Paint");
    EXPECT_EQ(paint2->GetDiffuse(0), Color(0.25f, 0.5f, 1.0f));
    auto* mask2 = dynamic_cast<BitmapTex*>(paint2->GetSubTexmap(1));
    ASSERT_NE(mask2, nullptr);
    EXPECT_EQ(mask2->GetName(), L"Mask");
    EXPECT_EQ(mask2->GetMapName(), L"C:\\maps\\mask.png");
    EXPECT_EQ(mask2->GetMapChannel(), 2);

    auto* keeper2 = dynamic_cast<SlotObject*>(shown2->GetObjectRef());
    ASSERT_NE(keeper2, nullptr);
    EXPECT_EQ(instance2->GetObjectRef(), keeper2) << "an instance shows the same object";
    // loads is 1: the object shown by two nodes was loaded once, not once per node.
    EXPECT_EQ(keeper2->loads, 1);
    EXPECT_EQ(keeper2->value, 42);
    // The slots hold the loaded node and layer, not the ones made before the reset.
    EXPECT_EQ(keeper2->slots[0], rock2);
    EXPECT_EQ(keeper2->slots[2], props2);
    auto* multi2 = dynamic_cast<MultiMtl*>(keeper2->slots[1]);
    ASSERT_NE(multi2, nullptr);
    ASSERT_EQ(multi2->NumSubMtls(), 3);
    EXPECT_EQ(multi2->GetSubMtl(0), paint2) << "a material shared by node and object stays one";
    EXPECT_NE(dynamic_cast<StdMat*>(multi2->GetSubMtl(2)), nullptr);
    EXPECT_EQ(multi2->GetSubMtl(1), nullptr);
}

TEST_F(HostSceneIoTest, ScenesGoThroughFilesOnDisk) {
    MeshNode(L"Ground", 3);
    const std::string path = ::testing::TempDir() + "scene_io_" + std::to_string(getpid()) + ".cbl";
    ASSERT_TRUE(SaveSceneFile(path));
    ResetScene();
    ASSERT_TRUE(LoadSceneFile(path));
    EXPECT_NE(core->GetINodeByName(L"Ground"), nullptr);
    std::remove(path.c_str());
    EXPECT_FALSE(LoadSceneFile(path));
}

TEST_F(HostSceneIoTest, DamagedScenesLoadTheRestAndSaySo) {
    // Builds a node chunk 0x2020 with the id under 0x2100, the name under 0x2101, and the extra
    // bytes appended inside it.
    const auto node = [](uint32_t id, const wchar_t* name, std::vector<uint8_t> extra) {
        return ChunkCraft()
            .Begin(0x2020)
            .Data(0x2100, BytesOfInt32(static_cast<int32_t>(id)))
            .Data(0x2101, BytesOfWString(name))
            .Raw(extra)
            .End()
            .Bytes();
    };
    // Builds an object id chunk 0x2117 and an object chunk 0x2121. Inside it, 0x2102 names a class
    // as (GEOMOBJECT_CLASS_ID, classA, 0x5678), 0x2122 holds value, and 0x2123 holds refs as a
    // flat list of int32 (slot, id) pairs.
    const auto keeper = [](int32_t value, uint32_t classA, std::vector<int32_t> refs,
                           int32_t objectId = 9) {
        std::vector<uint8_t> pairs;
        for (int32_t v : refs) {
            const auto b = BytesOfInt32(v);
            pairs.insert(pairs.end(), b.begin(), b.end());
        }
        return ChunkCraft()
            .Data(0x2117, BytesOfInt32(objectId))
            .Begin(0x2121)
            .Data(0x2102, Joined({BytesOfInt32(GEOMOBJECT_CLASS_ID), BytesOfInt32(static_cast<int32_t>(classA)),
                                  BytesOfInt32(0x5678)}))
            .Begin(0x2122)
            .Data(1, BytesOfInt32(value))
            .End()
            .Data(0x2123, pairs)
            .End()
            .Bytes();
    };
    // A wire colour chunk whose header claims more than its node holds.
    auto overlong = ChunkCraft().Data(0x2113, BytesOfInt32(5)).Data(0x2114, BytesOfInt32(1)).Bytes();
    // The length 1000 on the first chunk runs far past the end of the node it sits in.
    SetChunkLength(overlong, 0, 1000);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<const wchar_t*> nodes;  // the nodes that must exist afterwards
        bool keeperHoldsA = false;          // node K shows a keeper holding A in slot 1 only
    } cases[] = {
        {"an unknown class leaves its node empty",
         Joined({node(1, L"A", {}), node(2, L"K", keeper(1, 0x9999, {0, 1}))}), {L"A", L"K"}},
        {"an object's failing Load", node(2, L"K", keeper(-1, 0x1234, {})), {L"K"}},
        {"a node without an id, and one whose id is taken",
         Joined({node(0, L"NoId", {}), node(1, L"A", {}), node(1, L"Again", keeper(1, 0x1234, {0, 1}))}),
         {L"A"}},
        {"references to ids that are not there, in slots that are not there",
         Joined({node(1, L"A", {}), node(2, L"K", keeper(1, 0x1234, {1, 1, 0, 77, 9, 1, -1, 1}))}),
         {L"A", L"K"}, true},
        {"a parent that is not there, a short transform, a bad mesh",
         node(3, L"Orphan",
              ChunkCraft()
                  .Data(0x2110, BytesOfInt32(55))
                  .Data(0x2111, BytesOfFloat(1))
                  .Begin(0x2120)
                  .Data(0x100, BytesOfFloat(1))
                  .End()
                  .Bytes()),
         {L"Orphan"}},
        {"a damaged header inside a node", node(1, L"A", overlong), {L"A"}},
        {"an unknown chunk and a torn tail",
         Joined({ChunkCraft().Data(0x7777, {1}).Bytes(), node(1, L"A", {}),
                 Truncated(node(2, L"B", {}), 20)}),
         {L"A"}},
        {"a material of no known class, and a multi-material slot beyond reason",
         Joined({ChunkCraft()
                     .Begin(0x2010)
                     .Data(0x2100, BytesOfInt32(5))
                     .Data(0x2102, Joined({BytesOfInt32(0xc00), BytesOfInt32(77), BytesOfInt32(0)}))
                     .End()
                     .Begin(0x2010)
                     .Data(0x2100, BytesOfInt32(6))
                     .Data(0x2102, Joined({BytesOfInt32(0xc00), BytesOfInt32(0x200), BytesOfInt32(0)}))
                     .Data(0x2104, Joined({BytesOfInt32(INT32_MAX), BytesOfInt32(6)}))
                     .End()
                     .Bytes(),
                 node(1, L"A", ChunkCraft().Data(0x2116, BytesOfInt32(6)).Bytes())}),
         {L"A"}},
        {"an object that would hold itself, and two that would hold each other",
         Joined({node(2, L"K", keeper(1, 0x1234, {0, 9})),
                 node(3, L"L", keeper(1, 0x1234, {0, 11}, 10)),
                 node(4, L"M", keeper(1, 0x1234, {0, 10}, 11))}),
         {L"K", L"L", L"M"}},
    };
    // Among the cases, K's object in the first names class 0x9999, which is not registered. In the
    // last, K's object (id 9) names itself in slot 0, and L (id 10) and M (id 11) name each other.
    for (const auto& c : cases) {
        ResetScene();
        // The count is taken on an empty scene, so after the final reset it must come back to this
        // value.
        const size_t before = LiveReferenceTargets();
        ChunkLoad load(c.file);
        // Every case holds damage, so each must report IO_ERROR even where most of the scene
        // loads.
        EXPECT_EQ(LoadScene(&load), IO_ERROR) << c.name;
        EXPECT_EQ(load.OpenDepth(), 0u) << c.name;
        for (const wchar_t* name : c.nodes)
            EXPECT_NE(core->GetINodeByName(name), nullptr) << c.name;
        // In the references case the pairs are (1,1), (0,77), (9,1) and (-1,1). Only (1,1) names
        // both an existing id, node A, and an existing slot, so slots 0 and 2 stay empty.
        if (c.keeperHoldsA) {
            INode* k = core->GetINodeByName(L"K");
            auto* object = k ? dynamic_cast<SlotObject*>(k->GetObjectRef()) : nullptr;
            ASSERT_NE(object, nullptr) << c.name;
            EXPECT_EQ(object->slots[1], core->GetINodeByName(L"A")) << c.name;
            EXPECT_EQ(object->slots[0], nullptr) << c.name;
            EXPECT_EQ(object->slots[2], nullptr) << c.name;
        }
        // This is checked in every case: in the duplicate-id case the node Again reuses id 1,
        // which A already has, and must not be created.
        EXPECT_EQ(core->GetINodeByName(L"Again"), nullptr) << c.name;
        ResetScene();
        EXPECT_EQ(LiveReferenceTargets(), before) << c.name << ": what nothing took is freed";
    }
}

TEST_F(HostSceneIoTest, AnIdOrMapSlotGivenTwiceKeepsItsFirstEntry) {
    const auto standard = [](const wchar_t* name, std::vector<uint8_t> maps) {
        return ChunkCraft()
            .Begin(0x2010)
            .Data(0x2100, BytesOfInt32(5))
            .Data(0x2102, Joined({BytesOfInt32(MATERIAL_CLASS_ID), BytesOfInt32(DMTL_CLASS_ID),
                                  BytesOfInt32(0)}))
            .Data(0x2101, BytesOfWString(name))
            .Raw(maps)
            .End()
            .Bytes();
    };
    const auto map = [](const wchar_t* name) {
        return ChunkCraft()
            .Begin(0x2105)
            .Data(0x2106, BytesOfInt32(1))
            .Data(0x2101, BytesOfWString(name))
            .End()
            .Bytes();
    };
    // Two materials share id 5, and the first holds two maps for slot 1. Node A takes material 5,
    // and the checks below expect First with Mask.
    const auto file =
        Joined({standard(L"First", Joined({map(L"Mask"), map(L"Other")})), standard(L"Second", {}),
                ChunkCraft()
                    .Begin(0x2020)
                    .Data(0x2100, BytesOfInt32(1))
                    .Data(0x2101, BytesOfWString(L"A"))
                    .Data(0x2116, BytesOfInt32(5))
                    .End()
                    .Bytes()});
    const size_t before = LiveReferenceTargets();
    ChunkLoad load(file);
    // The doubled id and map slot count as damage, so the load reports IO_ERROR even though A and
    // its material load.
    EXPECT_EQ(LoadScene(&load), IO_ERROR);
    INode* a = core->GetINodeByName(L"A");
    ASSERT_NE(a, nullptr);
    auto* material = dynamic_cast<StdMat*>(a->GetMtl());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName(), L"First");
    auto* mask = dynamic_cast<BitmapTex*>(material->GetSubTexmap(1));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetName(), L"Mask");
    // Only three targets stay alive, so Second and the map Other are no longer counted.
    EXPECT_EQ(LiveReferenceTargets(), before + 3) << "the node, its material and its map";
    ResetScene();
    EXPECT_EQ(LiveReferenceTargets(), before);
}

TEST_F(HostSceneIoTest, AFailingWriteEndsTheSaveWithClosedChunks) {
    MeshNode(L"Ground", 3)->SetMtl(NewDefaultStdMat());
    auto* keeper = new SlotObject(kKeeperId);
    core->CreateObjectNode(keeper);
    ChunkSave whole;
    ASSERT_EQ(SaveScene(&whole), IO_OK);
    // For every write a full save makes, a save failing from that write must fail and stop
    // straight after it (WriteCount k + 1). It must also leave its chunks balanced.
    for (size_t k = 0; k < whole.WriteCount(); ++k) {
        ChunkSave save;
        save.FailWritesFrom(k);
        EXPECT_EQ(SaveScene(&save), IO_ERROR) << "failing from write " << k;
        EXPECT_EQ(save.WriteCount(), k + 1) << "failing from write " << k;
        EXPECT_TRUE(save.Balanced()) << "failing from write " << k;
    }
}

// Each loads, or loads what it can and reports the damage, without reading
// anything freed; once the scene is gone, nothing it made is left alive.
TEST_P(SceneFindingTest, LoadsWithoutAFreedReadAndLeavesNothingBehind) {
    const Finding& finding = GetParam();
    std::ifstream in(std::string(COBBLANE_SOURCE_DIR "/tests/fixtures/findings/") + finding.file,
                     std::ios::binary);
    ASSERT_TRUE(in) << finding.file;
    // The stored file is read whole into bytes before the count of live targets is taken.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const size_t before = LiveReferenceTargets();
    ChunkLoad load(bytes);
    EXPECT_EQ(LoadScene(&load), finding.result) << finding.file;
    EXPECT_EQ(load.OpenDepth(), 0u) << finding.file;
    finding.check();
    ResetScene();
    EXPECT_EQ(LiveReferenceTargets(), before) << finding.file << ": what nothing took is freed";
}

namespace {

INode* NodeNamed(const wchar_t* name) { return GetCOREInterface()->GetINodeByName(name); }

// Each entry names its test instance, gives its stored file and the IOResult LoadScene must
// return, and carries a check that runs before the scene is reset.
const Finding kFindings[] = {
    {"SubMaterialSlotNamedTwice", "scene_submaterial_uaf.bin", IO_ERROR,
     [] {
         // Two sub-materials for slot 0 of a multi-material no node takes;
         // the node takes the first of them.
         const auto nodes = SceneNodes();
         ASSERT_EQ(nodes.size(), 1u);
         EXPECT_NE(dynamic_cast<StdMat*>(nodes[0]->GetMtl()), nullptr);
     }},
    {"ReferenceSlotRestoredTwice", "scene_restore_uaf.bin", IO_ERROR,
     [] {
         // Slot 2 is named for multi-material 6, then 5, then 6 again: the
         // first entry wins; 5 stays the rock's.
         INode* shown = NodeNamed(L"Tessmoor001");
         INode* rock = nullptr;
         // The rock node is found by a name starting with Rock, since rfind at position 0 tests
         // for a prefix.
         for (INode* node : SceneNodes())
             if (std::wstring(node->GetName()).rfind(L"Rock", 0) == 0) rock = node;
         ASSERT_TRUE(shown && rock);
         auto* object = dynamic_cast<SlotObject*>(shown->GetObjectRef());
         ASSERT_NE(object, nullptr);
         auto* display = dynamic_cast<MultiMtl*>(object->slots[2]);
         ASSERT_NE(display, nullptr);
         // The multi-material in slot 2 loads with no sub-materials, while the rock's keeps three.
         EXPECT_EQ(display->NumSubMtls(), 0);
         auto* rockMaterial = dynamic_cast<MultiMtl*>(rock->GetMtl());
         ASSERT_NE(rockMaterial, nullptr);
         EXPECT_EQ(rockMaterial->NumSubMtls(), 3);
         EXPECT_EQ(object->slots[5], NodeNamed(L"Ground"));
     }},
    {"MaterialNothingTakes", "scene_material_leak.bin", IO_OK,
     [] { EXPECT_TRUE(SceneNodes().empty()); }},
    {"ScatterObjectWithoutItsPlugIn", "scene_unknown_plugin.bin", IO_ERROR,
     [] {
         // Every node comes; the object's node shows nothing, and its display
         // material, which only the object held, is not kept.
         EXPECT_EQ(SceneNodes().size(), 4u);
         INode* shown = NodeNamed(L"Tessmoor001");
         ASSERT_NE(shown, nullptr);
         EXPECT_EQ(shown->GetObjectRef(), nullptr);
         EXPECT_NE(NodeNamed(L"Ground twin"), nullptr);
     }},
};

}  // namespace

// The last argument names each instance after its Finding's name field instead of an index.
INSTANTIATE_TEST_SUITE_P(Findings, SceneFindingTest, ::testing::ValuesIn(kFindings),
                         [](const auto& info) { return std::string(info.param.name); });
