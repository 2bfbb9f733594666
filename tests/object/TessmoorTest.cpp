/*
 * Tests the Tessmoor object's life cycle and reference layout. It covers construction for new and
 * loading objects, groups seeded from configured library sets, the reference index map, and
 * destruction that removes merged library nodes and the object's own layer. It also covers export
 * notifications, interface lookup, the class descriptor, instancing nodes, group ids and the
 * option setters. References 0 to 3 are fixed slots, followed by one slot per model record and
 * then one per library entry, so NumRefs is 4 + M + L. TearDown resets the scene and the global
 * configuration, so no test sees another's settings.
 */
#include <gtest/gtest.h>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "object/TessmoorClassDesc.h"
#include "settings/PluginConfig.h"

using namespace Cobblane;

namespace {

class TessmoorTest : public ::testing::Test {
protected:
    // Several tests change the global library sets and group defaults. Resetting both here keeps
    // those values out of later tests.
    void TearDown() override {
        HostApp::ResetScene();
        PluginConfig::Get().librarySets.clear();
        PluginConfig::Get().groupDefaults = GroupDefaults();
    }

    // A scatter object with M model records and L library entries (keys
    // (0, 0, k) in slots k), nothing referenced yet.
    static Tessmoor* WithSlots(int models, int library) {
        auto* obj = new Tessmoor(false);
        obj->models.records.resize(static_cast<size_t>(models));
        // Key (0, 0, k) maps to library slot k. A test may overwrite entries to reorder the slots.
        for (int k = 0; k < library; ++k) obj->models.libraryMap[ModelKey{0, 0, k}] = k;
        return obj;
    }

    Interface* core = GetCOREInterface();
};

}  // namespace

// A new object gets one active group named Group 0, a display material held at MATERIAL_REF, an
// empty validity interval and one RebuildStatistics call. A loading object has no groups, no
// material and validity FOREVER.
TEST_F(TessmoorTest, NewAndLoadingObjectsStartDifferently) {
    HookRecorder hooks;
    // Configured apart from the built-in values, so that the copy shows.
    PluginConfig::Get().groupDefaults.convexHull = false;
    PluginConfig::Get().groupDefaults.multithread = false;
    // The two objects together add six notification registrations, and deleting both restores the
    // count.
    const size_t registrations = HostApp::NotificationCount();
    Tessmoor* created = new Tessmoor(false);
    Tessmoor* loaded = new Tessmoor(true);
    // A later change of the configuration does not reach existing objects.
    PluginConfig::Get().groupDefaults.multithread = true;
    EXPECT_EQ(HostApp::NotificationCount(), registrations + 6);

    ASSERT_EQ(created->groups.size(), 1u);
    EXPECT_EQ(created->groups[0]->name, L"Group 0");
    EXPECT_EQ(created->nextGroupNumber, 1);
    EXPECT_EQ(created->activeGroupIndex, 0);
    EXPECT_EQ(created->ActiveGroup(), created->groups[0].get());
    ASSERT_NE(created->models.displayMaterial, nullptr);
    EXPECT_EQ(created->GetReference(Tessmoor::MATERIAL_REF), created->models.displayMaterial);
    EXPECT_TRUE(created->ivalid.Empty());
    EXPECT_EQ(hooks.Count("RebuildStatistics"), 1);

    EXPECT_TRUE(loaded->groups.empty());
    EXPECT_EQ(loaded->activeGroupIndex, -1);
    EXPECT_EQ(loaded->ActiveGroup(), nullptr);
    EXPECT_EQ(loaded->models.displayMaterial, nullptr);
    EXPECT_EQ(loaded->ivalid, FOREVER);

    // Both objects copy the group defaults at construction, so the multithread change made after
    // construction does not reach them. tryLimit 5000 and the other values come from the default
    // group settings.
    for (Tessmoor* obj : {created, loaded}) {
        // Taken from the configuration when the object was made.
        EXPECT_FALSE(obj->generation.options.convexHull);
        EXPECT_FALSE(obj->generation.options.multithread);
        EXPECT_FALSE(obj->generation.options.useCollisionObjects);
        EXPECT_EQ(obj->generation.options.tryLimit, 5000);
        EXPECT_TRUE(obj->render.renderMeshes);
        // With no records or library entries there are only the four fixed slots, so index 4 is
        // past the end and gives nullptr.
        EXPECT_EQ(obj->NumRefs(), 4);
        EXPECT_EQ(obj->GetReference(4), nullptr);
        obj->DeleteThis();
    }
    EXPECT_EQ(HostApp::NotificationCount(), registrations);
}

TEST_F(TessmoorTest, NewGroupsOfferEveryLibrarySetUnselectedWithAllModelsSelected) {
    LibrarySet rocks(L"Rocks", L"C:\\lib\\rocks.max", L"C:\\lib\\rocks.bmp",
                     L"C:\\lib\\rocks_icon.bmp");
    rocks.AddModel(L"Boulder");
    rocks.AddModel(L"Pebble");
    PluginConfig::Get().librarySets = {rocks, LibrarySet(L"Empty", L"e.max", L"e.bmp", L"ei.bmp")};

    Tessmoor* obj = new Tessmoor(false);
    // AddGroup appends Group 1 and advances nextGroupNumber to 2, but the active index stays 0.
    obj->AddGroup();
    ASSERT_EQ(obj->groups.size(), 2u);
    EXPECT_EQ(obj->groups[1]->name, L"Group 1");
    EXPECT_EQ(obj->activeGroupIndex, 0) << "only the first group becomes active";
    EXPECT_EQ(obj->nextGroupNumber, 2);

    const Group& group = *obj->groups[0];
    ASSERT_EQ(group.modelSets[0].size(), 2u);
    const ModelSet& set = group.modelSets[0][0];
    EXPECT_FALSE(set.enabled);
    EXPECT_EQ(set.probability, 0.5f);
    EXPECT_EQ(set.name, L"Rocks");
    EXPECT_EQ(set.thumbnailPath, L"C:\\lib\\rocks.bmp");
    EXPECT_EQ(set.iconPath, L"C:\\lib\\rocks_icon.bmp");
    ASSERT_EQ(set.models.size(), 2u);
    EXPECT_EQ(set.models[1].name, L"Pebble");
    EXPECT_TRUE(set.models[1].enabled);
    EXPECT_EQ(set.models[1].probability, 0.5f);
    EXPECT_TRUE(group.modelSets[0][1].models.empty());
    for (int list = 1; list < 4; ++list) EXPECT_TRUE(group.modelSets[list].empty()) << list;

    // NewGroup alone leaves the name empty. Naming and numbering came from AddGroup.
    EXPECT_TRUE(obj->NewGroup()->name.empty());
    obj->DeleteThis();
}

// With M = 2 and L = 3, indices 4 and 5 are models, 6 to 8 are library nodes, and 9 and -1 are out
// of range.
TEST_F(TessmoorTest, ReferenceIndicesNameTheFixedSlotsThenModelsThenLibraryNodes) {
    Tessmoor* obj = WithSlots(2, 3);
    INode* model[2] = {NewMeshNode(L"m0"), NewMeshNode(L"m1")};
    INode* lib[3] = {NewMeshNode(L"l0"), NewMeshNode(L"l1"), NewMeshNode(L"l2")};
    for (int i = 0; i < 2; ++i) obj->SetModelNode(i, model[i]);
    for (int k = 0; k < 3; ++k) obj->SetLibraryNode(k, lib[k]);
    ASSERT_EQ(obj->NumRefs(), 9);

    struct Case {
        int index;
        RefTargetHandle expected;
    } cases[] = {
        {0, nullptr},  {2, obj->models.displayMaterial},
        {4, model[0]}, {5, model[1]},
        {6, lib[0]},   {7, lib[1]},
        {8, lib[2]},   {9, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(obj->GetReference(c.index), c.expected) << c.index;
    EXPECT_EQ(obj->models.records[1].node, model[1]) << "a model slot mirrors its record's node";
    EXPECT_EQ(obj->GetModelNode(1), model[1]);
    EXPECT_EQ(obj->GetLibraryNode(2), lib[2]);
    // Model index 2 equals M and library index 3 equals L, so both are just past the end.
    for (int bad : {2, -1}) EXPECT_EQ(obj->GetModelNode(bad), nullptr) << bad;
    for (int bad : {3, -1}) EXPECT_EQ(obj->GetLibraryNode(bad), nullptr) << bad;

    // Out of range: nothing changes, nothing is linked.
    INode* stray = NewMeshNode(L"stray");
    // Index 9 is one past the last slot, so the replacement fails and stray gains no dependent.
    EXPECT_EQ(obj->ReplaceReference(9, stray), REF_FAIL);
    // Model index 2 would map to 4 + 2 = 6, the first library slot, so it must be rejected rather
    // than overwriting lib[0].
    obj->SetModelNode(2, stray);
    obj->SetLibraryNode(3, stray);
    EXPECT_FALSE(stray->HasDependents());
    EXPECT_EQ(obj->GetReference(6), lib[0]) << "a model index past M must not reach a library slot";

    // The target's mesh is copied when it is set and emptied when it goes.
    TriObject* targetObj = CreateNewTriObject();
    targetObj->mesh.setNumVerts(3);
    INode* target = core->CreateObjectNode(targetObj);
    obj->ReplaceReference(Tessmoor::TARGET_REF, target);
    EXPECT_EQ(obj->target.node, target);
    EXPECT_EQ(obj->target.mesh.getNumVerts(), 3);
    obj->ReplaceReference(Tessmoor::TARGET_REF, nullptr);
    EXPECT_EQ(obj->target.mesh.getNumVerts(), 0);

    // The object reports itself as animated once a model node it references is animated.
    EXPECT_FALSE(obj->IsAnimated());
    model[1]->SetAnimated(TRUE);
    EXPECT_TRUE(obj->IsAnimated());
    obj->DeleteThis();
}

// With 1500 each, model i sits at 4 + i and library entry k at 1504 + k, so the last two are at
// 1503 and 3003.
TEST_F(TessmoorTest, SlotTablesGrowPastAThousandModelsAndLibraryEntries) {
    const int count = 1500;
    Tessmoor* obj = WithSlots(count, count);
    INode* model = NewMeshNode(L"last model");
    INode* lib = NewMeshNode(L"last library node");
    obj->SetModelNode(count - 1, model);
    obj->SetLibraryNode(count - 1, lib);
    EXPECT_EQ(obj->NumRefs(), 4 + 2 * count);
    EXPECT_EQ(obj->GetReference(4 + count - 1), model);
    EXPECT_EQ(obj->GetReference(4 + 2 * count - 1), lib);
    EXPECT_EQ(obj->GetModelNode(count - 1), model);
    EXPECT_EQ(obj->GetLibraryNode(count - 1), lib);
    // The handle is read before deletion because the node is gone afterwards. The library node is
    // deleted with the object, while the model node stays.
    const ULONG libHandle = lib->GetHandle();
    obj->DeleteThis();
    EXPECT_EQ(core->GetINodeByHandle(libHandle), nullptr)
        << "the library node went with the object";
    EXPECT_EQ(core->GetINodeByName(L"last model"), model);
}

// Library nodes are deleted in key order, not slot order. Key (0, 0, 0) maps to slot 1, which
// holds libA, so Stones Rock goes first. The target and model nodes are released and stay in the
// scene.
TEST_F(TessmoorTest, DestructionDeletesLibraryNodesAndItsLayerAndReleasesTheRest) {
    auto* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    const size_t registrations = HostApp::NotificationCount();
    Tessmoor* obj = WithSlots(1, 2);
    // Library slots in the reverse of key order, so that deletion order shows.
    obj->models.libraryMap[ModelKey{0, 0, 0}] = 1;
    obj->models.libraryMap[ModelKey{0, 0, 1}] = 0;
    INode* target = NewMeshNode(L"Terrain");
    INode* model = NewMeshNode(L"Tree");
    INode* libA = NewMeshNode(L"Stones Rock");
    INode* libB = NewMeshNode(L"Stones Pebble");
    // The layer is attached through LAYER_REF, and the object deletes it along with the library
    // nodes it held.
    ILayer* layer = layers->CreateLayer(L"Cobblane001 - loaded models");
    layer->AddToLayer(libA);
    layer->AddToLayer(libB);
    obj->ReplaceReference(Tessmoor::TARGET_REF, target);
    obj->ReplaceReference(Tessmoor::LAYER_REF, layer);
    obj->SetModelNode(0, model);
    obj->SetLibraryNode(1, libA);
    obj->SetLibraryNode(0, libB);
    // The adopted group gives the destructor a second group to tear down.
    obj->AdoptGroup(obj->NewGroup());

    const size_t deletedBefore = HostApp::DeletedNodes().size();
    const int redraws = HostApp::RedrawCount();
    obj->DeleteThis();

    // The library nodes, in key order; the target and the model stay.
    const auto& deleted = HostApp::DeletedNodes();
    ASSERT_EQ(deleted.size(), deletedBefore + 2);
    EXPECT_EQ(deleted[deletedBefore].name, L"Stones Rock");
    EXPECT_EQ(deleted[deletedBefore + 1].name, L"Stones Pebble");
    EXPECT_EQ(HostApp::RedrawCount(), redraws + 2) << "each deletion redraws the views";
    EXPECT_EQ(core->GetINodeByName(L"Terrain"), target);
    EXPECT_EQ(core->GetINodeByName(L"Tree"), model);
    EXPECT_FALSE(target->HasDependents());
    EXPECT_FALSE(model->HasDependents());
    EXPECT_EQ(layers->GetLayer(L"Cobblane001 - loaded models"), nullptr);
    EXPECT_EQ(HostApp::NotificationCount(), registrations);
    // Nothing is left that could call into the destroyed object.
    BroadcastNotification(NOTIFY_PRE_EXPORT);
    BroadcastNotification(NOTIFY_POST_EXPORT);
}

// The object deletes only the layer it references, and finds it through that reference rather than
// by name.
TEST_F(TessmoorTest, DestructionDeletesOnlyTheLayerItHolds) {
    auto* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    // No layer of its own: a layer with the name it would use stays.
    layers->CreateLayer(L"Cobblane001 - loaded models");
    (new Tessmoor(false))->DeleteThis();
    EXPECT_NE(layers->GetLayer(L"Cobblane001 - loaded models"), nullptr);

    // Its layer renamed by the user, and the old name given to a user layer:
    // the object's layer goes under its new name, the user's layer stays.
    Tessmoor* obj = new Tessmoor(false);
    ILayer* own = layers->CreateLayer(L"Cobblane002 - loaded models");
    obj->ReplaceReference(Tessmoor::LAYER_REF, own);
    ASSERT_TRUE(own->SetName(L"Renamed"));
    ILayer* user = layers->CreateLayer(L"Cobblane002 - loaded models");
    obj->DeleteThis();
    EXPECT_EQ(layers->GetLayer(L"Renamed"), nullptr);
    EXPECT_EQ(layers->GetLayer(L"Cobblane002 - loaded models"), user);

    // A layer that still holds a user's node cannot be deleted; it is released.
    obj = new Tessmoor(false);
    ILayer* busy = layers->CreateLayer(L"Busy");
    busy->AddToLayer(NewMeshNode(L"User node"));
    obj->ReplaceReference(Tessmoor::LAYER_REF, busy);
    obj->DeleteThis();
    EXPECT_EQ(layers->GetLayer(L"Busy"), busy);
    EXPECT_FALSE(busy->HasDependents());
}

// Both new and loading objects turn renderMeshes off on pre-export and back on at post-export or
// export-failed. A post-export with no pre-export before it leaves the flag on.
TEST_F(TessmoorTest, ExportNotificationsSwitchRenderMeshesOffUntilTheExportEnds) {
    struct Case {
        std::vector<int> codes;
        bool renderMeshes;
    } cases[] = {
        {{NOTIFY_PRE_EXPORT}, false},
        {{NOTIFY_PRE_EXPORT, NOTIFY_POST_EXPORT}, true},
        {{NOTIFY_PRE_EXPORT, NOTIFY_EXPORT_FAILED}, true},
        {{NOTIFY_POST_EXPORT}, true},
    };
    // Both objects are made fresh for each case, so each sequence starts with renderMeshes on.
    for (const Case& c : cases) {
        Tessmoor* a = new Tessmoor(false);
        Tessmoor* b = new Tessmoor(true);
        for (int code : c.codes) BroadcastNotification(code);
        EXPECT_EQ(a->render.renderMeshes, c.renderMeshes)
            << c.codes.size() << " codes, last " << c.codes.back();
        EXPECT_EQ(b->render.renderMeshes, c.renderMeshes);
        a->DeleteThis();
        b->DeleteThis();
    }
}

// Each known id returns the object cast to the matching base, so the two pointers differ, and an
// unknown id returns nullptr.
TEST_F(TessmoorTest, GetInterfaceAnswersEachPartThroughItsOwnBase) {
    Tessmoor* obj = new Tessmoor(false);
    const Interface_ID displayId = MaxSDK::Graphics::IOBJECT_DISPLAY2_INTERFACE_ID();
    BaseInterface* display = obj->GetInterface(displayId);
    BaseInterface* render = obj->GetInterface(COBBLANE_RENDER_INTERFACE_ID());
    EXPECT_EQ(display, static_cast<MaxSDK::Graphics::IObjectDisplay2*>(obj));
    EXPECT_EQ(render, static_cast<CobblaneRenderInterface*>(obj));
    ASSERT_NE(display, render);
    EXPECT_EQ(display->GetID(), displayId);
    EXPECT_EQ(render->GetID(), COBBLANE_RENDER_INTERFACE_ID());
    // The display part asks the object for the others.
    EXPECT_EQ(display->GetInterface(COBBLANE_RENDER_INTERFACE_ID()), render);
    EXPECT_EQ(obj->GetInterface(Interface_ID(1, 2)), nullptr);

    auto* renderData = static_cast<CobblaneRenderInterface*>(render);
    // A new object has no generated instances and no model nodes to report.
    EXPECT_EQ(renderData->GetInstanceCount(), 0u);
    EXPECT_EQ(renderData->GetModelNodeCount(), 0u);
    obj->DeleteThis();
}

// Eval and ObjectValidity build nothing, so validity stays empty until BuildMesh runs. BuildMesh
// sets validity to FOREVER, and the mesh is still empty.
TEST_F(TessmoorTest, IdentityAndSmallOverrides) {
    Tessmoor* obj = new Tessmoor(false);
    MSTR s;
    obj->GetClassName(s);
    EXPECT_EQ(s, L"Cobblane");
    obj->InitNodeName(s);
    EXPECT_EQ(s, L"Cobblane");
    EXPECT_STREQ(obj->GetObjectName(), L"Cobblane");
    EXPECT_EQ(obj->SubAnimName(0), L"Parameters");
    EXPECT_EQ(obj->ClassID(), Class_ID(0x5de96704, 0x47bf1311));
    EXPECT_EQ(obj->SuperClassID(), GEOMOBJECT_CLASS_ID);
    EXPECT_EQ(obj->NumSubs(), 0);
    EXPECT_EQ(obj->SubAnim(0), nullptr);
    EXPECT_EQ(obj->Eval(0).obj, obj);
    EXPECT_TRUE(obj->ObjectValidity(0).Empty()) << "evaluating builds nothing";
    obj->BuildMesh(0);
    EXPECT_EQ(obj->ObjectValidity(0), FOREVER);
    EXPECT_EQ(obj->mesh.getNumVerts(), 0);
    Ray ray;
    float at = 0;
    Point3 normal;
    // A ray against the empty mesh reports no hit.
    EXPECT_EQ(obj->IntersectRay(0, ray, at, normal), 0);
    obj->DeleteThis();
}

// GetTessmoorClassDesc returns one shared descriptor. Create(FALSE) makes a one-group object, and
// Create(TRUE) makes a loading object with no groups.
TEST_F(TessmoorTest, ClassDescriptorCreatesObjectsOnTheHostHeap) {
    TessmoorClassDesc* desc = GetTessmoorClassDesc();
    EXPECT_EQ(desc, GetTessmoorClassDesc());
    EXPECT_EQ(desc->IsPublic(), 1);
    EXPECT_STREQ(desc->ClassName(), L"Cobblane");
    EXPECT_STREQ(desc->Category(), L"Cobblane");
    EXPECT_STREQ(desc->InternalName(), L"Tessmoor");
    EXPECT_EQ(desc->SuperClassID(), GEOMOBJECT_CLASS_ID);
    EXPECT_EQ(desc->ClassID(), TESSMOOR_CLASS_ID());

    auto* made = static_cast<Animatable*>(desc->Create(FALSE));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<Tessmoor*>(made)->groups.size(), 1u);
    made->DeleteThis();
    auto* loading = static_cast<Animatable*>(desc->Create(TRUE));
    EXPECT_TRUE(static_cast<Tessmoor*>(loading)->groups.empty());
    loading->DeleteThis();

    const size_t registrations = HostApp::NotificationCount();
    // With the next host heap allocation made to fail, Create returns nullptr and leaves no
    // notification registered.
    HostApp::FailHeapAllocations(1);
    EXPECT_EQ(desc->Create(FALSE), nullptr);
    EXPECT_EQ(HostApp::NotificationCount(), registrations);
}

// GetInstancingNodes lists the nodes showing this object in scene order and skips unrelated nodes.
// RefreshInstancingNodes sends each of them a change, and with true it also redraws once.
TEST_F(TessmoorTest, InstancingNodesAreTheObjectsNodeAndItsInstances) {
    Tessmoor* obj = new Tessmoor(false);
    INodeTab nodes;
    obj->GetInstancingNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0) << "no node shows the object yet";

    NewMeshNode(L"Unrelated");
    INode* shown = core->CreateObjectNode(obj);
    INode* instance = core->CreateObjectNode(obj);
    shown->AttachChild(instance);
    obj->GetInstancingNodes(nodes);
    ASSERT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes[0], shown);
    EXPECT_EQ(nodes[1], instance);

    // The watcher references the instance and counts each change notice that reaches it.
    ChangeCounter watcher;
    watcher.ReplaceReference(0, instance);
    const int redraws = HostApp::RedrawCount();
    obj->RefreshInstancingNodes(false);
    EXPECT_EQ(watcher.changes, 1) << "the instance is evaluated again";
    EXPECT_EQ(HostApp::RedrawCount(), redraws);
    obj->RefreshInstancingNodes(true);
    EXPECT_EQ(watcher.changes, 2);
    EXPECT_EQ(HostApp::RedrawCount(), redraws + 1);
    // The watcher drops its reference before the nodes it watches are deleted.
    watcher.DeleteAllRefsFromMe();
    // Deleting both nodes deletes the object.
    core->DeleteNode(instance);
    core->DeleteNode(shown);
}

// Per-group state such as keepBits is keyed by GroupId. Because ids are never reused, a new group
// cannot pick up a deleted group's entries.
TEST_F(TessmoorTest, GroupIdsAreNeverGivenTwiceSoPerGroupStateCannotReachAnotherGroup) {
    Tessmoor* obj = new Tessmoor(false);
    obj->AddGroup();
    ASSERT_EQ(obj->groups.size(), 2u);
    const GroupId first = obj->groups[0].id;
    const GroupId second = obj->groups[1].id;
    EXPECT_NE(first, second);
    // keepBits is recorded for the first group only, so a reused id would show up as an entry for
    // the replacement.
    obj->deletion.keepBits[first] = {true, false};

    // The first group goes and another takes its place (and, likely, its address).
    obj->groups.erase(obj->groups.begin());
    // AdoptGroup appends the group and returns the id it assigned, which must differ from both
    // earlier ids.
    const GroupId replacement = obj->AdoptGroup(obj->NewGroup());
    EXPECT_EQ(obj->groups.back().id, replacement);
    for (GroupId used : {first, second}) EXPECT_NE(replacement, used);
    EXPECT_EQ(obj->deletion.keepBits.count(replacement), 0u)
        << "the new group does not inherit the deleted group's keep bits";
    obj->DeleteThis();
}

// SetGenerationOptions takes convexHull, multithread, useCollisionObjects and tryLimit in that
// order. SetExportFlags takes groupByGroups, then groupByInstances.
TEST_F(TessmoorTest, RolloutsWriteOptionsThroughTheObjectsInterface) {
    Tessmoor* obj = new Tessmoor(false);
    IScatterObject* edited = obj;
    edited->SetGenerationOptions(false, true, true, 77);
    EXPECT_FALSE(obj->generation.options.convexHull);
    EXPECT_TRUE(obj->generation.options.multithread);
    EXPECT_TRUE(obj->generation.options.useCollisionObjects);
    EXPECT_EQ(obj->generation.options.tryLimit, 77);
    edited->SetExportFlags(true, false);
    EXPECT_TRUE(obj->exporting.groupByGroups);
    EXPECT_FALSE(obj->exporting.groupByInstances);
    EXPECT_EQ(edited->ActiveGroup(), obj->groups[0].get());
    obj->DeleteThis();
}
