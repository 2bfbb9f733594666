/*
 * Checks how a Tessmoor object copies itself and rescales. MakeSource builds an object with two
 * groups whose ids differ from fresh ones, a scene model, a library model on the object's layer, a
 * distribution mesh with its sample grid, and one uncommitted deletion. CloneOf clones it through
 * a RemapDir. The tests check that groups are deep-copied, that library nodes are copied onto a
 * new layer while scene nodes are shared, that deletion state follows the clone's own group ids,
 * and that world rescaling moves samples, mesh and grid together.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"

using namespace Cobblane;

namespace {

class ClonesAndCreationTest : public ::testing::Test {
protected:
    // The fixture owns each object it made or cloned and deletes it before the scene is reset.
    void TearDown() override {
        for (Tessmoor* object : objects) object->DeleteThis();
        HostApp::ResetScene();
    }

    ILayerManager* Layers() {
        return static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    }

    // Groups A (3 samples) and B (2), behind a deleted first group so that
    // their ids are not the ones a new object hands out; model 0 a scene
    // node, model 1 a library model merged onto the object's layer; a 10 x
    // 10 distribution mesh with a sample grid; the first sample of A deleted
    // but not committed.
    Tessmoor* MakeSource() {
        auto* object = new Tessmoor(false);
        objects.push_back(object);
        // The constructor's groups are dropped, so only the three made here exist before "gone" is
        // erased.
        object->groups.clear();
        for (const wchar_t* name : {L"gone", L"A", L"B"}) {
            auto group = object->NewGroup();
            group->name = name;
            object->AdoptGroup(std::move(group));
        }
        object->groups.erase(object->groups.begin());
        object->groups[0]->samples = {ScaledAt(0, 1, 1, 0), ScaledAt(1, 2, 2, 0), ScaledAt(0, 3, 3, 0)};
        object->groups[1]->samples = {ScaledAt(1, 4, 4, 0), ScaledAt(0, 5, 5, 0)};
        // Active index and next group number are set so the clone can be seen to copy them.
        object->activeGroupIndex = 1;
        object->nextGroupNumber = 3;

        rock = NewMeshNode(L"Rock");
        pine = NewMeshNode(L"Pine");
        // Pine is hidden and placed on the Scatter layer, which the object refers to through
        // LAYER_REF; the clone test expects a copy of it on a new layer.
        pine->Hide(TRUE);
        layer = Layers()->CreateLayer(L"Scatter");
        layer->AddToLayer(pine);
        object->ReplaceReference(Tessmoor::LAYER_REF, layer);
        object->models.records.resize(2);
        object->models.records[0].name = L"Rock";
        object->models.records[1].name = L"Pine";
        object->models.records[1].fromLibrary = true;
        object->models.libraryMap[ModelKey{0, 0, 0}] = 0;
        object->SetModelNode(0, rock);
        object->SetModelNode(1, pine);
        object->SetLibraryNode(0, pine);

        auto& mesh = object->generation.distributionMesh;
        mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        mesh.triangles.emplace_back(0, 1, 2);
        mesh.triangles[0].area = 50;
        mesh.boxMin = {0, 0, 0};
        mesh.boxMax = {10, 10, 0};
        // The grid is built with cell size 1; the rescale test expects 2 after scaling by 2.
        EXPECT_TRUE(object->RebuildSampleGrid(1.0));

        // Clearing A's keep bit 0 and pushing its undo step records a deletion that already counts
        // (A counts 2) without removing the sample from samples (still 3).
        object->BeginSampleDeletion();
        const GroupId a = object->groups[0].id;
        object->deletion.keepBits[a][0] = false;
        UndoStep step;
        step.deletedSamples.emplace_back(a, 0);
        object->deletion.undoStack.push_back(step);
        return object;
    }

    Tessmoor* CloneOf(Tessmoor* source) {
        RemapDir remap;
        auto* clone = static_cast<Tessmoor*>(source->Clone(remap));
        objects.push_back(clone);
        // The remap must pair the source with the clone.
        EXPECT_EQ(remap.FindMapping(source), clone);
        return clone;
    }

    // The grid entries that name the group, as (sample, cell) pairs.
    static std::vector<int32_t> GridSamples(const Tessmoor& object, GroupId id) {
        // The list is sorted so the result does not depend on the order the cells are visited.
        std::vector<int32_t> samples;
        for (const auto& cell : object.deletion.sampleGrid.cells)
            for (const auto& entry : cell.second.entries)
                if (entry.first == id) samples.push_back(entry.second);
        std::sort(samples.begin(), samples.end());
        return samples;
    }

    Interface* core = GetCOREInterface();
    std::vector<Tessmoor*> objects;
    INode* rock = nullptr;
    INode* pine = nullptr;
    ILayer* layer = nullptr;
};

TEST_F(ClonesAndCreationTest, CloneCopiesGroupsAndCopiesLibraryNodesOntoANewLayer) {
    Tessmoor* source = MakeSource();
    source->display.displayCount = 5;
    source->presetIndex = 2;
    // Two earlier copies took the first two layer names.
    Layers()->CreateLayer(L"Scatter_copy_0");
    Layers()->CreateLayer(L"Scatter_copy_1");
    Tessmoor* clone = CloneOf(source);

    ASSERT_EQ(clone->groups.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(clone->groups[i]->name, source->groups[i]->name);
        EXPECT_EQ(clone->groups[i]->samples.size(), source->groups[i]->samples.size());
        EXPECT_NE(clone->groups[i].get(), source->groups[i].get());
    }
    EXPECT_EQ(clone->activeGroupIndex, 1);
    EXPECT_EQ(clone->nextGroupNumber, 3);
    EXPECT_EQ(clone->presetIndex, 2);
    // The display count is not copied; the clone shows 1000 whatever the source had.
    EXPECT_EQ(clone->display.displayCount, 1000);

    ASSERT_NE(clone->models.objectLayer, nullptr);
    EXPECT_EQ(clone->models.objectLayer->GetName(), L"Scatter_copy_2");
    INode* copy = clone->GetLibraryNode(0);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, pine);
    EXPECT_STREQ(copy->GetName(), L"Pine_copy");
    EXPECT_EQ(copy->GetLayer(), clone->models.objectLayer);
    EXPECT_EQ(clone->GetModelNode(1), copy);
    EXPECT_EQ(clone->models.records[1].node, copy);
    // A scene model is shared, not copied.
    EXPECT_EQ(clone->GetModelNode(0), rock);
    EXPECT_NE(clone->models.displayMaterial, nullptr);
    // The clone gets a display material of its own.
    EXPECT_NE(clone->models.displayMaterial, source->models.displayMaterial);
}

// The clone's deletion state names its own groups: committing or undoing on
// the clone leaves the source's samples and pending deletion as they were.
TEST_F(ClonesAndCreationTest, CloneKeepsPendingDeletionsForItsOwnGroups) {
    Tessmoor* source = MakeSource();
    Tessmoor* clone = CloneOf(source);
    const GroupId sourceA = source->groups[0].id;
    const GroupId cloneA = clone->groups[0].id;
    // The ids are fresh, so deletion state still keyed by the source's ids would miss the clone's
    // groups.
    ASSERT_NE(sourceA, cloneA);

    EXPECT_TRUE(clone->deletion.deletionPending);
    EXPECT_EQ(clone->CountGroupSamples(0), 2);
    EXPECT_EQ(clone->CountGroupSamples(1), 2);
    // The grid keeps all three of A's samples, the deleted one included, and the undo step names
    // the clone's A.
    EXPECT_EQ(GridSamples(*clone, cloneA), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(GridSamples(*clone, clone->groups[1].id), (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(clone->deletion.undoStack.size(), 1u);
    EXPECT_EQ(clone->deletion.undoStack[0].deletedSamples[0].first, cloneA);

    // Committing on the clone removes the sample there only. The source still holds 3 samples, the
    // pending deletion and its undo step.
    ASSERT_TRUE(clone->CommitDeletions());
    EXPECT_EQ(clone->groups[0]->samples.size(), 2u);
    EXPECT_EQ(source->groups[0]->samples.size(), 3u);
    EXPECT_TRUE(source->deletion.deletionPending);
    EXPECT_EQ(source->CountGroupSamples(0), 2);
    ASSERT_EQ(source->deletion.undoStack.size(), 1u);

    // A second clone, taken from the still-pending source, undoes its own copy of the step and
    // leaves the source's count at 2.
    Tessmoor* second = CloneOf(source);
    ASSERT_TRUE(second->UndoLastDeletion());
    EXPECT_EQ(second->CountGroupSamples(0), 3);
    EXPECT_EQ(source->CountGroupSamples(0), 2);
}

TEST_F(ClonesAndCreationTest, CloneWithoutAFreeLayerNameLeavesItsCopiesWhereTheHostPutThem) {
    Tessmoor* source = MakeSource();
    // Names _copy_0 through _copy_150 are all taken, so the clone gets no layer and its library
    // copy stays on the source's layer.
    for (int i = 0; i <= 150; ++i) Layers()->CreateLayer(L"Scatter_copy_" + std::to_wstring(i));
    Tessmoor* clone = CloneOf(source);
    EXPECT_EQ(clone->models.objectLayer, nullptr);
    ASSERT_NE(clone->GetLibraryNode(0), nullptr);
    EXPECT_EQ(clone->GetLibraryNode(0)->GetLayer(), layer);
}

TEST_F(ClonesAndCreationTest, LibraryNodeTheHostDoesNotCloneLeavesItsModelWithoutNode) {
    Tessmoor* source = MakeSource();
    // With the host refusing to clone nodes, the library model has no node in the clone, while the
    // shared scene model is unaffected.
    HostApp::FailNodeCloning(true);
    Tessmoor* clone = CloneOf(source);
    EXPECT_EQ(clone->GetLibraryNode(0), nullptr);
    EXPECT_EQ(clone->GetModelNode(1), nullptr);
    EXPECT_EQ(clone->models.records[1].node, nullptr);
    EXPECT_EQ(clone->GetModelNode(0), rock);
}

TEST_F(ClonesAndCreationTest, RescaleMovesSamplesAndTheDistributionMeshTogether) {
    Tessmoor* object = MakeSource();
    Group& a = *object->groups[0];
    a.samples[1] = ScaledAt(1, 1, 2, 3, 0.5);
    a.minDistance = 1;
    a.maxDistance = 3;
    a.maxRadius = 0.75;
    object->display.iconSize = 4;
    // Scaling by 2: the sample at (1, 2, 3) moves to (2, 4, 6) while its 0.5 scale stays, and
    // distances, radius and icon size double.
    object->RescaleWorldUnits(2);

    const auto& m = a.samples[1].transform.m;
    EXPECT_EQ(m[3][0], 2.0);
    EXPECT_EQ(m[3][1], 4.0);
    EXPECT_EQ(m[3][2], 6.0);
    EXPECT_EQ(m[0][0], 0.5);
    EXPECT_EQ(a.minDistance, 2.0f);
    EXPECT_EQ(a.maxDistance, 6.0f);
    EXPECT_EQ(a.maxRadius, 1.5);
    EXPECT_EQ(object->display.iconSize, 8.0f);

    const auto& mesh = object->generation.distributionMesh;
    EXPECT_EQ(mesh.vertices[1].x, 20.0);
    EXPECT_EQ(mesh.boxMax.y, 20.0);
    // Areas scale by the square of the factor, so 50 becomes 200.
    EXPECT_EQ(mesh.triangles[0].area, 200.0);

    // The brush's grid still finds every sample where it now stands.
    const SampleGrid& grid = object->deletion.sampleGrid;
    // The cell size doubles with the world, and sample 1 of B must now be found in the cell
    // holding (10, 10, 0).
    EXPECT_EQ(grid.cellSize, 2.0);
    DistributionLibrary::CellKey key;
    ASSERT_TRUE(grid.CellOf({10, 10, 0}, key));
    const auto& entries = grid.cells.at(key).entries;
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        SampleGrid::Entry(object->groups[1].id, 1)),
              entries.end());
    // The pending deletion stays as it was.
    EXPECT_EQ(object->CountGroupSamples(0), 2);
}

}  // namespace
