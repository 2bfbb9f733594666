/*
 * Tests how the Tessmoor scatter object reacts when its target node changes, and how it rebuilds
 * its model source lists from the scene. The fixture resets the scene and saves the configured
 * source image paths. It replaces them with known strings, which TearDown restores, and creates
 * the object with its own node named Scatter. Texture tests put a MapMaterial on a target, assign
 * it through TARGET_REF and call OnTargetChanged, then compare the listed texture slots, each
 * group's texture blocks and the UI hooks caught by HookRecorder. Refresh tests build layers,
 * containers and named selection sets, call RefreshModelSources and compare set and entry names
 * for each source type.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"

using namespace Cobblane;

namespace {

// An object without geometry, as a dummy or point helper shows.
class DummyObject : public Object {
public:
    // Reporting the helper superclass and evaluating to itself with no mesh makes a node of this
    // class the non-mesh case. The target tests use it for a target that is no mesh, and the
    // eligibility tests use it for a dummy that counts only through a mesh proxy.
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

// A material with named map slots, each able to hold a texmap.
class MapMaterial : public Mtl {
public:
    // Every slot starts empty and is named Map i, so slot 3 is Map 3. The texture tests compare
    // these names with the names the object lists, so a slot's name is part of what identifies it.
    explicit MapMaterial(int slots) : maps_(static_cast<size_t>(slots), nullptr) {
        for (int i = 0; i < slots; ++i) names.push_back(L"Map " + std::to_wstring(i));
    }
    int NumSubTexmaps() override { return static_cast<int>(maps_.size()); }
    Texmap* GetSubTexmap(int i) override { return maps_[static_cast<size_t>(i)]; }
    // The map is stored through ReplaceReference, so the host's reference bookkeeping is kept and
    // the pointer arrives in maps_ through SetReference below.
    void SetSubTexmap(int i, Texmap* map) override { ReplaceReference(i, map); }
    MSTR GetSubTexmapSlotName(int i) override { return names[static_cast<size_t>(i)]; }
    // The references are exactly the map slots, so reference i and sub-texmap i are always the
    // same pointer.
    int NumRefs() override { return NumSubTexmaps(); }
    RefTargetHandle GetReference(int i) override { return maps_[static_cast<size_t>(i)]; }

    std::vector<MSTR> names;

protected:
    // dynamic_cast gives nullptr for a null target or one that is not a Texmap, so clearing a
    // reference empties the slot rather than keeping a stale pointer.
    void SetReference(int i, RefTargetHandle target) override {
        maps_[static_cast<size_t>(i)] = dynamic_cast<Texmap*>(target);
    }

private:
    std::vector<Texmap*> maps_;
};

// The tests expect a bitmap to be listed only when its map channel exists on the target's mesh.
// Channel 1 exists on every MeshNode by default, and channel 2 only when a case adds it.
BitmapTex* Bitmap(int channel) {
    auto* bitmap = new BitmapTex;
    bitmap->SetMapChannel(channel);
    return bitmap;
}

using Names = std::vector<std::wstring>;

// Names come back in list order, so a comparison with an expected vector checks order as well as
// membership.
Names EntryNames(const ModelSet& set) {
    Names names;
    for (const ModelEntry& entry : set.models) names.push_back(entry.name);
    return names;
}

Names SetNames(const std::vector<ModelSet>& sets) {
    Names names;
    for (const ModelSet& set : sets) names.push_back(set.name);
    return names;
}

// Returns the first set with that name, or nullptr if none. The pointer points into the vector and
// becomes invalid once the vector reallocates, so it is used before the next refresh.
const ModelSet* FindSet(const std::vector<ModelSet>& sets, const std::wstring& name) {
    for (const ModelSet& set : sets)
        if (set.name == name) return &set;
    return nullptr;
}

class TargetStateTest : public ::testing::Test {
protected:
    // Each test starts from an empty scene. Source image slot i is set to image(i+1), so slot 2
    // reads image3 and a set's paths show which pair of slots its source kind uses.
    void SetUp() override {
        HostApp::ResetScene();
        PluginConfig& config = PluginConfig::Get();
        savedImages = config.sourceImages;
        for (int i = 0; i < kSourceImageCount; ++i)
            config.sourceImages[static_cast<size_t>(i)] = L"image" + std::to_wstring(i + 1);
        // A new object, constructed with false, has exactly one group, so group() and list() refer
        // to a valid group in every test.
        obj = new Tessmoor(false);
        // Several tests expect this own node never to become a model or a valid target.
        ownNode = core->CreateObjectNode(obj);
        ownNode->SetName(L"Scatter");
    }
    void TearDown() override {
        // The scene is reset before the configuration is restored, so no scene node is left to
        // outlive the test.
        HostApp::ResetScene();
        PluginConfig::Get().sourceImages = savedImages;
    }

    // A mesh node whose mesh has one face and, when asked, map channel 1.
    INode* MeshNode(const wchar_t* name, bool channel1 = true) {
        // One face over three vertices makes a minimal but real mesh. Channel-1 support is on
        // unless a test turns it off, so channel-1 bitmaps can be listed.
        TriObject* tri = CreateNewTriObject();
        tri->mesh.setNumVerts(3);
        tri->mesh.setNumFaces(1);
        tri->mesh.getFace(0).setVerts(0, 1, 2);
        if (channel1) tri->mesh.setMapSupport(1);
        INode* node = core->CreateObjectNode(tri);
        node->SetName(name);
        return node;
    }
    INode* DummyNode(const wchar_t* name) {
        INode* node = core->CreateObjectNode(new DummyObject);
        node->SetName(name);
        return node;
    }
    ILayer* NewLayer(const wchar_t* name, std::initializer_list<INode*> nodes) {
        ILayer* layer = layers()->CreateLayer(name);
        for (INode* node : nodes) layer->AddToLayer(node);
        return layer;
    }
    // CreateContainer does not hand back the node, so the container is taken as the root's last
    // child. This depends on the container manager appending the new container node there.
    INode* NewContainer(const wchar_t* name, std::initializer_list<INode*> nodes) {
        INodeTab tab;
        for (INode* node : nodes) tab.AppendNode(node);
        containers()->CreateContainer(tab);
        INode* container = core->GetRootNode()->GetChildNode(core->GetRootNode()->NumberOfChildren() - 1);
        container->SetName(name);
        return container;
    }
    void NewNamedSet(const wchar_t* name, std::initializer_list<INode*> nodes) {
        INodeTab tab;
        for (INode* node : nodes) tab.AppendNode(node);
        // An ASSERT failure in a void helper returns only from the helper. The calling test
        // continues, but the failure is still recorded.
        ASSERT_TRUE(namedSets()->AddNewNamedSelSet(tab, name));
    }

    ILayerManager* layers() {
        return static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    }
    IContainerManager* containers() {
        return static_cast<IContainerManager*>(GetCOREInterface(IID_CONTAINER_MANAGER()));
    }
    INamedSelectionSetManager* namedSets() {
        return static_cast<INamedSelectionSetManager*>(
            GetCOREInterface(IID_NAMED_SELECTION_SET_MANAGER()));
    }
    // The first group. The refresh tests work on it alone.
    Group& group() { return *obj->groups[0]; }
    // modelSets is indexed by SourceType, giving one list of sets per kind of source.
    std::vector<ModelSet>& list(SourceType type) { return group().modelSets[type]; }

    Interface* core = GetCOREInterface();
    Tessmoor* obj = nullptr;
    INode* ownNode = nullptr;
    std::array<std::wstring, kSourceImageCount> savedImages;
};

// ---- Texture slots -------------------------------------------------------

TEST_F(TargetStateTest, TextureSlotTable) {
    struct Case {
        const char* name;
        // Channel of a bitmap per slot; 0 for a procedural map, -1 for none.
        std::vector<int> slots;
        bool meshChannel2;
        std::vector<std::pair<int32_t, std::wstring>> expected;
    };
    // Each expected pair is a slot index and its name. For example, {1, -1, 1, 0, 1} lists 0, 2
    // and 4, because slot 1 is empty and slot 3 is procedural.
    const Case cases[] = {
        {"bitmap on channel 1 in slot 3", {-1, -1, -1, 1}, false, {{3, L"Map 3"}}},
        {"bitmap on channel 2, mesh without it", {-1, -1, -1, 2}, false, {}},
        {"bitmap on channel 2, mesh with it", {-1, -1, 2}, true, {{2, L"Map 2"}}},
        {"procedural map is not listed", {0, 1}, false, {{1, L"Map 1"}}},
        {"several bitmaps in slot order", {1, -1, 1, 0, 1}, false,
         {{0, L"Map 0"}, {2, L"Map 2"}, {4, L"Map 4"}}},
    };
    // Each case makes its own target and deletes it afterwards, so no material, map channel or
    // node carries into the next case.
    for (const Case& c : cases) {
        INode* target = MeshNode(L"Ground");
        // Only the third case adds channel 2. The second case's channel-2 bitmap stays unlisted
        // because its mesh lacks the channel.
        if (c.meshChannel2)
            static_cast<TriObject*>(target->GetObjectRef())->mesh.setMapSupport(2);
        auto* material = new MapMaterial(static_cast<int>(c.slots.size()));
        for (size_t i = 0; i < c.slots.size(); ++i) {
            // A positive value puts a bitmap on that channel, 0 puts a procedural Texmap, and -1
            // leaves the slot empty.
            if (c.slots[i] > 0) material->SetSubTexmap(static_cast<int>(i), Bitmap(c.slots[i]));
            if (c.slots[i] == 0) material->SetSubTexmap(static_cast<int>(i), new Texmap);
        }
        target->SetMtl(material);
        // Setting the reference does not rebuild the slot list on its own. OnTargetChanged reads
        // the material and refills target.textureSlots.
        obj->ReplaceReference(Tessmoor::TARGET_REF, target);
        obj->OnTargetChanged();

        std::vector<std::pair<int32_t, std::wstring>> listed;
        for (const TextureSlot& slot : obj->target.textureSlots) listed.emplace_back(slot.id, slot.name);
        EXPECT_EQ(listed, c.expected) << c.name;
        // The reference is cleared before the node is deleted, so the object no longer refers to
        // the target when it is removed.
        obj->ReplaceReference(Tessmoor::TARGET_REF, nullptr);
        core->DeleteNode(target, FALSE);
    }
}

// A rule keeps its texture only while a listed slot matches both its id and its name. Otherwise
// use turns off, the slot becomes id -1 with an empty name, and invert stays as it was.
TEST_F(TargetStateTest, RulesWhoseTextureLeftTheListTurnOffAndKeepInvert) {
    INode* target = MeshNode(L"Ground");
    auto* material = new MapMaterial(4);
    material->SetSubTexmap(1, Bitmap(1));
    material->SetSubTexmap(3, Bitmap(1));
    target->SetMtl(material);
    obj->ReplaceReference(Tessmoor::TARGET_REF, target);
    obj->AddGroup();
    obj->OnTargetChanged();
    // Slots 1 and 3 hold channel-1 bitmaps and the mesh has channel 1, so both are listed.
    ASSERT_EQ(obj->target.textureSlots.size(), 2u);

    // A second group shows that the check covers every group, not only the active one.
    Group& first = *obj->groups[0];
    Group& second = *obj->groups[1];
    // The blocks are use, invert and slot. They are set after the first OnTargetChanged, so only
    // the second call can change them.
    first.maskTexture = {true, true, TextureSlot(3, L"Map 3")};
    first.scaleTexture = {true, false, TextureSlot(1, L"Map 1")};
    first.distanceTexture = {true, true, TextureSlot(1, L"Old name")};
    second.maskTexture = {true, false, TextureSlot(2, L"Map 3")};
    second.scaleTexture = {true, true, TextureSlot(3, L"Map 3")};

    // The bitmap of slot 3 is replaced by a procedural map.
    material->SetSubTexmap(3, new Texmap);
    // The recorder is created here, so only the second OnTargetChanged's hooks are counted.
    HookRecorder hooks;
    obj->OnTargetChanged();

    // Only slot 1 is left, because slot 3 now holds a procedural map.
    ASSERT_EQ(obj->target.textureSlots.size(), 1u);
    EXPECT_EQ(obj->target.textureSlots[0].id, 1);
    struct Expect {
        const char* name;
        const TextureBlock& block;
        bool use, invert;
        int32_t id;
        std::wstring slotName;
    };
    const Expect expected[] = {
        {"mask lost its bitmap", first.maskTexture, false, true, -1, L""},
        {"scale still listed", first.scaleTexture, true, false, 1, L"Map 1"},
        {"distance's slot name changed", first.distanceTexture, false, true, -1, L""},
        {"second mask's id moved", second.maskTexture, false, false, -1, L""},
        {"second scale lost its bitmap", second.scaleTexture, false, true, -1, L""},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(e.block.use, e.use) << e.name;
        EXPECT_EQ(e.block.invert, e.invert) << e.name;
        EXPECT_EQ(e.block.slot.id, e.id) << e.name;
        EXPECT_EQ(e.block.slot.name, e.slotName) << e.name;
    }
    // The controls are stored into the active group before the rules are corrected, and loaded
    // back after, in that order.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"StoreGroupFromUI", "LoadGroupIntoUI"}));
}

// Each of the three targets leaves no slot listed. Every rule in every group is then cleared,
// invert included, unlike the case above where invert survives.
TEST_F(TargetStateTest, TargetWithoutUsableMaterialOrMeshResetsEveryRule) {
    struct Case {
        const char* name;
        std::function<INode*()> target;
    };
    const Case cases[] = {
        {"no target", [] { return nullptr; }},
        {"target without material", [&] { return MeshNode(L"Bare"); }},
        {"target that is no mesh",
         [&] {
             INode* node = DummyNode(L"Dummy");
             auto* material = new MapMaterial(1);
             material->SetSubTexmap(0, Bitmap(1));
             node->SetMtl(material);
             return node;
         }},
    };
    // The added group shows that groups other than the active one are reset too.
    obj->AddGroup();
    for (const Case& c : cases) {
        // Every block and the slot list are set again for each case, so an earlier case's reset
        // cannot make a later case pass.
        for (auto& g : obj->groups)
            for (TextureBlock* block : {&g->maskTexture, &g->scaleTexture, &g->distanceTexture})
                *block = {true, true, TextureSlot(0, L"Map 0")};
        obj->target.textureSlots.emplace_back(0, L"Map 0");
        // c.target() runs here, so the nodes a case needs are made inside the loop. The first case
        // assigns a null target.
        obj->ReplaceReference(Tessmoor::TARGET_REF, c.target());
        HookRecorder hooks;
        obj->OnTargetChanged();
        EXPECT_TRUE(obj->target.textureSlots.empty()) << c.name;
        for (auto& g : obj->groups)
            for (TextureBlock* block : {&g->maskTexture, &g->scaleTexture, &g->distanceTexture}) {
                EXPECT_FALSE(block->use) << c.name;
                EXPECT_FALSE(block->invert) << c.name;
                EXPECT_EQ(block->slot.id, -1) << c.name;
                EXPECT_TRUE(block->slot.name.empty()) << c.name;
            }
        // The controls are shown the corrected rules.
        EXPECT_EQ(hooks.Count("LoadGroupIntoUI"), 1) << c.name;
    }
}

TEST_F(TargetStateTest, WithoutActiveGroupNoControlsAreTouched) {
    // With index -1, OnTargetChanged neither stores nor loads the controls.
    obj->activeGroupIndex = -1;
    HookRecorder hooks;
    obj->OnTargetChanged();
    EXPECT_TRUE(hooks.calls.empty());
    // Only one group exists, so index 5 is out of range.
    obj->activeGroupIndex = 5;
    obj->OnTargetChanged();
    // Stored with no group at that index (which does nothing), never loaded.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"StoreGroupFromUI"}));
}

// Any node that shows this object, or lies below such a node, is refused as a target. A parent of
// the object's node and an unrelated node are accepted.
TEST_F(TargetStateTest, TargetThatWouldCloseALoopIsRefused) {
    INode* parent = MeshNode(L"Parent");
    parent->AttachChild(ownNode);
    INode* child = MeshNode(L"Child");
    ownNode->AttachChild(child);
    INode* grandchild = MeshNode(L"Grandchild");
    child->AttachChild(grandchild);
    // A second node showing the same object. Nodes beneath it count like nodes beneath ownNode.
    INode* instance = core->CreateObjectNode(obj);
    INode* underInstance = MeshNode(L"Under instance");
    instance->AttachChild(underInstance);

    struct Case {
        const char* name;
        INode* target;
        bool accepted;
    };
    const Case cases[] = {
        {"the object's own node", ownNode, false},
        {"a child of it", child, false},
        {"a grandchild of it", grandchild, false},
        {"another node showing the object", instance, false},
        {"under another node showing it", underInstance, false},
        {"its parent (as after Generate)", parent, true},
        {"an unrelated node", MeshNode(L"Ground"), true},
    };
    // Each case is tried twice: first by setting the reference and letting OnTargetChanged reject
    // it, then through SetTarget, whose return value reports whether the target was kept.
    for (const Case& c : cases) {
        EXPECT_EQ(obj->IsValidTarget(c.target), c.accepted) << c.name;
        obj->ReplaceReference(Tessmoor::TARGET_REF, c.target);
        HookRecorder hooks;
        obj->OnTargetChanged();
        EXPECT_EQ(obj->target.node, c.accepted ? c.target : nullptr) << c.name;
        // A refused target clears target.node and calls ShowTargetName once. An accepted target
        // calls it zero times.
        EXPECT_EQ(hooks.Count("ShowTargetName"), c.accepted ? 0 : 1) << c.name;

        // Set through the object's own call, the answer tells whether it holds.
        obj->DeleteReference(Tessmoor::TARGET_REF);
        EXPECT_EQ(obj->SetTarget(c.target), c.accepted) << c.name << ": SetTarget's answer";
        EXPECT_EQ(obj->target.node, c.accepted ? c.target : nullptr) << c.name;
    }
    // Null is a valid target, and SetTarget reports it as held.
    EXPECT_TRUE(obj->IsValidTarget(nullptr));
    EXPECT_TRUE(obj->SetTarget(nullptr)) << "no target is a target the object holds";
}

// ---- Eligibility ---------------------------------------------------------

TEST_F(TargetStateTest, EligibilityTable) {
    // The table pins these rules. A mesh qualifies unless its name ends in _cbcollision, bare
    // suffix included, or it is a library node the object merged. A dummy qualifies only when a
    // mesh named after it with the suffix exists. Hidden meshes and recorded scene models qualify,
    // and null and the passed own node do not.
    INode* mesh = MeshNode(L"Rock");
    INode* proxy = MeshNode(L"Rock_cbcollision");
    INode* bare = MeshNode(L"_cbcollision");
    INode* dummyWithProxy = DummyNode(L"Tree");
    // The proxy for Tree is only looked up by name, so it needs no variable.
    MeshNode(L"Tree_cbcollision");
    INode* dummyAlone = DummyNode(L"Lamp");
    INode* dummyWithDummyProxy = DummyNode(L"Post");
    DummyNode(L"Post_cbcollision");
    INode* almostSuffix = MeshNode(L"Rock_cbcollisionX");
    INode* hidden = MeshNode(L"Hidden");
    hidden->Hide(TRUE);
    INode* libraryNode = MeshNode(L"Stones Rock");
    INode* sceneModel = MeshNode(L"Bush");
    // Record 0 is a library model and record 1 a scene model. Only record 0 makes its node
    // ineligible.
    obj->models.records.resize(2);
    obj->models.records[0].node = libraryNode;
    obj->models.records[0].fromLibrary = true;
    obj->models.records[1].node = sceneModel;
    INode* slotOnly = MeshNode(L"Stones Pebble");
    // Key (0, 0, 1) maps to library slot 0, which slotOnly fills without any record naming it. The
    // node filling a library slot is still rejected.
    obj->models.libraryMap[ModelKey{0, 0, 1}] = 0;
    obj->SetLibraryNode(0, slotOnly);

    struct Case {
        const char* name;
        INode* node;
        bool eligible;
    };
    const Case cases[] = {
        {"null", nullptr, false},
        {"the object's own node", ownNode, false},
        {"a mesh", mesh, true},
        {"a collision proxy", proxy, false},
        {"named exactly as the suffix", bare, false},
        {"suffix not at the end", almostSuffix, true},
        {"a dummy whose proxy is a mesh", dummyWithProxy, true},
        {"a dummy without proxy", dummyAlone, false},
        {"a dummy whose proxy is a dummy", dummyWithDummyProxy, false},
        {"a hidden mesh", hidden, true},
        {"a library model the object merged", libraryNode, false},
        {"a merged library node no record holds", slotOnly, false},
        {"a scene model already recorded", sceneModel, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj->IsEligibleModelNode(c.node, ownNode), c.eligible) << c.name;
    // Without an own node nothing is excluded as the object's: the scatter
    // object converts to a (empty) triangle mesh like any simple object.
    EXPECT_TRUE(obj->IsEligibleModelNode(ownNode, nullptr));
}

// ---- Refresh of scene sources --------------------------------------------

TEST_F(TargetStateTest, LayersFollowRenamesAndNewNodes) {
    // Each layer gives one set, in the layer manager's order, including the default layer 0 and
    // empty layers.
    INode* a = MeshNode(L"A");
    INode* b = MeshNode(L"B");
    INode* c = DummyNode(L"C");
    INode* cProxy = MeshNode(L"C_cbcollision");
    INode* lamp = DummyNode(L"Lamp");
    // Lamp is a dummy without a proxy and cProxy is a proxy, so neither is listed. C is listed
    // through its mesh proxy.
    ILayer* rocks = NewLayer(L"Rocks", {a, b, c, cProxy, lamp});
    NewLayer(L"Empty", {});

    obj->RefreshModelSources(group());
    auto& layerSets = list(LayerObjects);
    // Layer 0 holds the object's own node, so its set exists but stays empty.
    ASSERT_EQ(SetNames(layerSets), (Names{L"0", L"Rocks", L"Empty"}));
    EXPECT_TRUE(layerSets[0].models.empty()) << "the object's own node is never a model";
    const ModelSet& fresh = layerSets[1];
    EXPECT_EQ(EntryNames(fresh), (Names{L"A", L"B", L"C"}));
    // New layer sets and their entries start disabled at probability 0.5. They use source image
    // slots 2 and 3 (image3, image4), while containers use image1 and image2 and named sets use
    // image5 and image6.
    EXPECT_FALSE(fresh.enabled);
    EXPECT_FLOAT_EQ(fresh.probability, 0.5f);
    EXPECT_EQ(fresh.thumbnailPath, L"image3");
    EXPECT_EQ(fresh.iconPath, L"image4");
    for (const ModelEntry& entry : fresh.models) {
        EXPECT_FALSE(entry.enabled);
        EXPECT_FLOAT_EQ(entry.probability, 0.5f);
    }
    EXPECT_TRUE(layerSets[2].models.empty()) << "an empty layer still gives a set";

    // The user's choices survive a refresh; a new node is appended.
    layerSets[1].enabled = true;
    layerSets[1].probability = 0.9f;
    layerSets[1].models[1].enabled = true;
    layerSets[1].models[1].probability = 0.8f;
    // F joins the layer after the existing nodes, so it is appended as a new, disabled entry.
    rocks->AddToLayer(MeshNode(L"F"));
    obj->RefreshModelSources(group());
    ASSERT_EQ(SetNames(layerSets), (Names{L"0", L"Rocks", L"Empty"}));
    EXPECT_EQ(EntryNames(layerSets[1]), (Names{L"A", L"B", L"C", L"F"}));
    EXPECT_TRUE(layerSets[1].enabled);
    EXPECT_FLOAT_EQ(layerSets[1].probability, 0.9f);
    EXPECT_TRUE(layerSets[1].models[1].enabled);
    EXPECT_FLOAT_EQ(layerSets[1].models[1].probability, 0.8f);
    EXPECT_FALSE(layerSets[1].models[3].enabled);

    // A deleted node takes its entry; a renamed one comes back as new, in the
    // layer's order.
    core->DeleteNode(a, FALSE);
    // Entries are matched by node name. B's enabled choice is lost when it becomes B2, and B2
    // returns disabled.
    b->SetName(L"B2");
    obj->RefreshModelSources(group());
    EXPECT_EQ(EntryNames(layerSets[1]), (Names{L"B2", L"C", L"F"}));
    EXPECT_FALSE(layerSets[1].models[0].enabled);

    // A renamed layer: the old set goes with its choices, a new disabled set
    // takes the layer's place.
    ASSERT_TRUE(rocks->SetName(L"Stones"));
    obj->RefreshModelSources(group());
    ASSERT_EQ(SetNames(layerSets), (Names{L"0", L"Stones", L"Empty"}));
    EXPECT_FALSE(layerSets[1].enabled);
    EXPECT_FLOAT_EQ(layerSets[1].probability, 0.5f);
    for (const ModelEntry& entry : layerSets[1].models) EXPECT_FALSE(entry.enabled);
}

// A container's set lists every eligible node in its subtree in scene order, nested containers
// included. Z counts for both containers because it is Y's child.
TEST_F(TargetStateTest, NestedContainersListTheirWholeSubtree) {
    INode* x = MeshNode(L"X");
    INode* y = MeshNode(L"Y");
    INode* z = MeshNode(L"Z");
    // Inner is made first and then placed inside Outer, so Outer's set precedes Inner's.
    INode* inner = NewContainer(L"Inner", {y});
    y->AttachChild(z);
    NewContainer(L"Outer", {x, inner});

    obj->RefreshModelSources(group());
    const auto& sets = list(ContainerNodes);
    ASSERT_EQ(SetNames(sets), (Names{L"Outer", L"Inner"})) << "a container before those inside it";
    EXPECT_EQ(EntryNames(sets[0]), (Names{L"X", L"Y", L"Z"}));
    EXPECT_EQ(EntryNames(sets[1]), (Names{L"Y", L"Z"}));
    // Containers take source image slots 0 and 1.
    EXPECT_EQ(sets[0].thumbnailPath, L"image1");
    EXPECT_EQ(sets[0].iconPath, L"image2");

    // A container that becomes eligible (its proxy appears) lists itself too,
    // before its children, as the scene's order has it.
    MeshNode(L"Inner_cbcollision");
    obj->RefreshModelSources(group());
    EXPECT_EQ(EntryNames(sets[1]), (Names{L"Inner", L"Y", L"Z"}));
    EXPECT_EQ(EntryNames(sets[0]), (Names{L"X", L"Inner", L"Y", L"Z"}));
}

// Sources with the same name merge into one set, and nodes with the same name merge into one
// entry.
TEST_F(TargetStateTest, SameNameSourcesAndNodesShareOneSetAndEntry) {
    INode* first = NewContainer(L"Box", {MeshNode(L"P")});
    NewContainer(L"Box", {MeshNode(L"Q")});
    INode* twin1 = MeshNode(L"Twin");
    INode* twin2 = MeshNode(L"Twin");
    NewLayer(L"Twins", {twin1, twin2});

    // The same on the first refresh as on every later one, so that a group
    // that knew the name and one that did not list the same sets.
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        // SCOPED_TRACE tags failures with the pass number, so a failure on the second pass shows
        // that an existing group handled the names differently from a new one.
        obj->RefreshModelSources(group());
        const auto& sets = list(ContainerNodes);
        ASSERT_EQ(SetNames(sets), (Names{L"Box"}));
        EXPECT_EQ(EntryNames(sets[0]), (Names{L"P", L"Q"})) << "every node of both containers";
        const ModelSet* twins = FindSet(list(LayerObjects), L"Twins");
        ASSERT_NE(twins, nullptr);
        EXPECT_EQ(EntryNames(*twins), (Names{L"Twin"}));
    }

    // Deleting one of the two Box containers keeps the set but leaves only Q's entry.
    core->DeleteNode(first, FALSE);
    obj->RefreshModelSources(group());
    EXPECT_EQ(SetNames(list(ContainerNodes)), (Names{L"Box"}));
    EXPECT_EQ(EntryNames(list(ContainerNodes)[0]), (Names{L"Q"}))
        << "the set follows the container that is left";
}

// A named set keeps only eligible members. The dummy without a proxy and the own node are dropped,
// and a set with no usable member is still listed.
TEST_F(TargetStateTest, NamedSelectionSetsComeAndGo) {
    INode* a = MeshNode(L"A");
    INode* lamp = DummyNode(L"Lamp");
    NewNamedSet(L"Picked", {lamp, a, ownNode});
    NewNamedSet(L"Nothing usable", {lamp});

    obj->RefreshModelSources(group());
    auto& sets = list(NamedSelections);
    ASSERT_EQ(SetNames(sets), (Names{L"Picked", L"Nothing usable"}));
    EXPECT_EQ(EntryNames(sets[0]), (Names{L"A"}));
    EXPECT_TRUE(sets[1].models.empty());
    // Named sets take source image slots 4 and 5.
    EXPECT_EQ(sets[0].thumbnailPath, L"image5");
    EXPECT_EQ(sets[0].iconPath, L"image6");

    // The flag is set on the second set, so after Picked is removed and the list shifts, the test
    // shows that choices follow the set rather than its index.
    sets[1].enabled = true;
    ASSERT_TRUE(namedSets()->RemoveNamedSelSet(L"Picked"));
    obj->RefreshModelSources(group());
    ASSERT_EQ(SetNames(sets), (Names{L"Nothing usable"}));
    EXPECT_TRUE(sets[0].enabled);
}

// RefreshActiveModelSources touches only the active group, index 0. RefreshAllModelSources
// refreshes every group and leaves the preloaded list unchanged.
TEST_F(TargetStateTest, LibraryListIsLeftAndEveryGroupIsRefreshed) {
    NewLayer(L"Rocks", {MeshNode(L"A")});
    INode* merged = MeshNode(L"Stones Rock");
    obj->models.records.resize(1);
    obj->models.records[0].node = merged;
    obj->models.records[0].fromLibrary = true;
    // merged is a library record, so the Library layer gives a set that stays empty.
    NewLayer(L"Library", {merged});
    obj->AddGroup();
    // Each group gets a preloaded set named Lib, which must be unchanged after the refresh.
    for (auto& g : obj->groups) g->modelSets[PreloadedSets].emplace_back(L"Lib", L"t", L"i");

    obj->RefreshActiveModelSources();
    EXPECT_FALSE(obj->groups[0]->modelSets[LayerObjects].empty());
    EXPECT_TRUE(obj->groups[1]->modelSets[LayerObjects].empty());

    obj->RefreshAllModelSources();
    for (auto& g : obj->groups) {
        EXPECT_EQ(SetNames(g->modelSets[PreloadedSets]), (Names{L"Lib"}));
        const ModelSet* library = FindSet(g->modelSets[LayerObjects], L"Library");
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(library->models.empty()) << "merged library nodes are never scene models";
    }
    obj->activeGroupIndex = -1;
    // With no active group there is nothing to refresh. The test only requires that the call
    // returns.
    obj->RefreshActiveModelSources();
}

}  // namespace
