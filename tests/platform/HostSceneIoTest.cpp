#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/chunk_craft.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/scene_file.h"
#include "host/scene_io.h"
#include "host_sdk.h"

using namespace HostApp;

namespace {

// A plug-in object that stores one value of its own and holds a node, a
// material and a layer, as a scatter object does.
class Keeper : public GeomObject {
public:
    static Class_ID Id() { return Class_ID(0x1234, 0x5678); }
    Class_ID ClassID() override { return Id(); }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int NumRefs() override { return 3; }
    RefTargetHandle GetReference(int i) override { return slots[i]; }
    IOResult Save(ISave* isave) override {
        isave->BeginChunk(1);
        const IOResult result = isave->Write(&value, 4, nullptr);
        isave->EndChunk();
        return result;
    }
    IOResult Load(ILoad* iload) override {
        loads++;
        while (iload->OpenChunk() == IO_OK) {
            if (iload->CurChunkID() == 1) iload->Read(&value, 4, nullptr);
            iload->CloseChunk();
        }
        return value < 0 ? IO_ERROR : IO_OK;
    }
    int32_t value = 0;
    int loads = 0;
    RefTargetHandle slots[3] = {};

protected:
    void SetReference(int i, RefTargetHandle target) override { slots[i] = target; }
};

class KeeperDesc : public ClassDesc {
public:
    int IsPublic() override { return 1; }
    void* Create(BOOL) override { return static_cast<Animatable*>(new Keeper); }
    const MCHAR* ClassName() override { return L"Keeper"; }
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() override { return Keeper::Id(); }
    const MCHAR* Category() override { return L"Test"; }
};

class HostSceneIoTest : public ::testing::Test {
protected:
    void SetUp() override { ClassDirectory::AddClass(&desc); }
    void TearDown() override {
        ResetScene();
        ClassDirectory::RemoveClass(&desc);
    }

    INode* MeshNode(const wchar_t* name, int vertices) {
        TriObject* tri = CreateNewTriObject();
        tri->mesh.setNumVerts(vertices);
        INode* node = core->CreateObjectNode(tri);
        node->SetName(name);
        return node;
    }

    static std::vector<uint8_t> Saved() {
        ChunkSave save;
        EXPECT_EQ(SaveScene(&save), IO_OK);
        EXPECT_TRUE(save.Balanced());
        return save.Bytes();
    }

    static ILayer* LayerNamed(const wchar_t* name) {
        return static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()))
            ->GetLayer(MSTR(name));
    }

    KeeperDesc desc;
    Interface* core = GetCOREInterface();
};

}  // namespace

TEST_F(HostSceneIoTest, AWholeSceneComesBackInAFreshOne) {
    ILayer* props = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()))
                        ->CreateLayer(L"Props");
    ASSERT_NE(props, nullptr);
    StdMat* painted = NewDefaultStdMat();
    painted->SetName(L"Paint");
    painted->SetDiffuse(Color(0.25f, 0.5f, 1.0f), 0);
    auto* mask = new BitmapTex;
    mask->SetName(L"Mask");
    mask->SetMapName(L"C:\\maps\\mask.png");
    mask->SetMapChannel(2);
    painted->SetSubTexmap(1, mask);
    MultiMtl* multi = NewDefaultMultiMtl();
    multi->SetNumSubMtls(3);
    multi->SetSubMtl(0, painted);
    multi->SetSubMtl(2, NewDefaultStdMat());

    INode* ground = MeshNode(L"Ground", 3);
    Matrix3 tm;
    tm.SetTrans(Point3(1, 2, 3));
    ground->SetNodeTM(0, tm);
    ground->SetMtl(painted);
    ground->SetWireColor(0x00112233);
    INode* rock = MeshNode(L"Rock", 5);
    ground->AttachChild(rock);
    rock->Hide(TRUE);
    rock->SetAnimated(TRUE);
    rock->SetObjOffsetPos(Point3(0, 0, 4));
    props->AddToLayer(rock);
    auto* keeper = new Keeper;
    keeper->value = 42;
    keeper->ReplaceReference(0, rock);
    keeper->ReplaceReference(1, multi);
    keeper->ReplaceReference(2, props);
    INode* shown = core->CreateObjectNode(keeper);
    shown->SetName(L"Keeper001");
    INode* instance = core->CreateObjectNode(keeper);
    instance->SetName(L"Keeper002");

    const auto bytes = Saved();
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

    auto* keeper2 = dynamic_cast<Keeper*>(shown2->GetObjectRef());
    ASSERT_NE(keeper2, nullptr);
    EXPECT_EQ(instance2->GetObjectRef(), keeper2) << "an instance shows the same object";
    EXPECT_EQ(keeper2->loads, 1);
    EXPECT_EQ(keeper2->value, 42);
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
    const auto node = [](uint32_t id, const wchar_t* name, std::vector<uint8_t> extra) {
        return ChunkCraft()
            .Begin(0x2020)
            .Data(0x2100, BytesOfInt32(static_cast<int32_t>(id)))
            .Data(0x2101, BytesOfWString(name))
            .Raw(extra)
            .End()
            .Bytes();
    };
    const auto keeper = [](int32_t value, uint32_t classA, std::vector<int32_t> refs) {
        std::vector<uint8_t> pairs;
        for (int32_t v : refs) {
            const auto b = BytesOfInt32(v);
            pairs.insert(pairs.end(), b.begin(), b.end());
        }
        return ChunkCraft()
            .Data(0x2117, BytesOfInt32(9))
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
    };
    for (const auto& c : cases) {
        ResetScene();
        ChunkLoad load(c.file);
        EXPECT_EQ(LoadScene(&load), IO_ERROR) << c.name;
        EXPECT_EQ(load.OpenDepth(), 0u) << c.name;
        for (const wchar_t* name : c.nodes)
            EXPECT_NE(core->GetINodeByName(name), nullptr) << c.name;
        if (c.keeperHoldsA) {
            INode* k = core->GetINodeByName(L"K");
            auto* object = k ? dynamic_cast<Keeper*>(k->GetObjectRef()) : nullptr;
            ASSERT_NE(object, nullptr) << c.name;
            EXPECT_EQ(object->slots[1], core->GetINodeByName(L"A")) << c.name;
            EXPECT_EQ(object->slots[0], nullptr) << c.name;
            EXPECT_EQ(object->slots[2], nullptr) << c.name;
        }
    }
    EXPECT_EQ(core->GetINodeByName(L"Again"), nullptr);
}

TEST_F(HostSceneIoTest, AFailingWriteEndsTheSaveWithClosedChunks) {
    MeshNode(L"Ground", 3)->SetMtl(NewDefaultStdMat());
    auto* keeper = new Keeper;
    core->CreateObjectNode(keeper);
    ChunkSave whole;
    ASSERT_EQ(SaveScene(&whole), IO_OK);
    for (size_t k = 0; k < whole.WriteCount(); ++k) {
        ChunkSave save;
        save.FailWritesFrom(k);
        EXPECT_EQ(SaveScene(&save), IO_ERROR) << "failing from write " << k;
        EXPECT_EQ(save.WriteCount(), k + 1) << "failing from write " << k;
        EXPECT_TRUE(save.Balanced()) << "failing from write " << k;
    }
}
