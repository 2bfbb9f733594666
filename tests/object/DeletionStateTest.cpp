/*
 * Exercises a Tessmoor's pending deletion with three tools (an area volume, a click and a brush)
 * against a 40 x 40 ground that hides the samples on its far side. Each fixture test opens a
 * deletion with BeginSampleDeletion, deletes with a tool or by setting keep bits and undo steps by
 * hand, then checks IsSamplePresent, CountGroupSamples, the undo stack, the brush's grid cells and
 * the UI hook names that HookRecorder collects. UndoLastDeletion pops one step at a time, bringing
 * samples back and unfreezing only the groups that step froze. CommitDeletions erases every sample
 * whose keep bit is clear, renumbers the display order and records the erased triangles. Rays and
 * drag volumes come from the screen projections of world points in the fixture's views.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ObjectFixtures.h"
#include "TestModule.h"
#include "fixtures/ModelShapes.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "ui/DeleteModes.h"

using namespace Cobblane;

namespace {

// π/2 as a float, passed to the perspective views as their field of view.
constexpr float kHalfPi = 1.5707964f;

// Only the translation row is set. The tests tell samples apart by their triangle number, which
// they keep unique. model defaults to record 0, the only record the fixture creates, so -1 names
// no record.
DistributionLibrary::Sample SampleAt(double x, double y, double z, int32_t triangle,
                                     int32_t model = 0) {
    DistributionLibrary::Sample s;
    s.scale = 1.0;
    s.transform.setRow(3, {x, y, z});
    s.triangle = triangle;
    s.model = model;
    return s;
}

// One Tessmoor node whose target is the ground node, a single UnitBox model record, and group 0
// holding six samples on both sides of z = 0, seen by a perspective camera from above.
class DeletionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostApp::ResetScene();
        obj = new Tessmoor(false);
        node = core->CreateObjectNode(obj);
        ground = GroundNode();
        obj->ReplaceReference(Tessmoor::TARGET_REF, ground);
        obj->models.records.resize(1);
        obj->models.records[0].mesh = UnitBox();
        // The distribution box bounds the brush's grid, and a sample outside it gets no cell (see
        // BrushWorksOverAFlatTarget). Here it spans ±20 in x and y and ±2 in z, which holds every
        // fixture sample.
        obj->generation.distributionMesh.boxMin = {-20, -20, -2};
        obj->generation.distributionMesh.boxMax = {20, 20, 2};
        // Above the ground 0 to 3, below it 4 and 5.
        group(0).samples = {SampleAt(-8, 0, 0.5, 10), SampleAt(-4, 0, 0.5, 11),
                            SampleAt(4, 0, 0.5, 12),  SampleAt(8, 0, 0.5, 13),
                            SampleAt(-6, 0, -1.5, 14), SampleAt(6, 0, -1.5, 15)};
        // With an identity display order, a commit's renumbering can be read off directly:
        // deleting 0 and 1 leaves {0, 1, 2, 3}.
        group(0).displayOrder = {0, 1, 2, 3, 4, 5};
        // The camera is 50 units above the origin, looking down with y up, so the screen
        // rectangles from Around map onto x/y ranges of the ground.
        top.SetPerspective(CameraLookAt({0, 0, 50}, {0, 0, 0}, {0, 1, 0}), kHalfPi);
    }
    void TearDown() override { HostApp::ResetScene(); }

    // A 40 x 40 square in z = 0, centred on the origin.
    INode* GroundNode() {
        TriObject* tri = CreateNewTriObject();
        tri->mesh = fixtures::makeSquareMesh(20);
        INode* n = core->CreateObjectNode(tri);
        n->SetName(L"Ground");
        return n;
    }

    // group(i) gives the group object and id(i) its GroupId. The GroupId is the key for keep bits,
    // undo steps and grid entries.
    Group& group(size_t i) { return *obj->groups[i]; }
    GroupId id(size_t i) { return obj->groups[i].id; }

    // Indices of group i's samples that are not present.
    std::set<size_t> Deleted(size_t i) {
        std::set<size_t> deleted;
        for (size_t j = 0; j < group(i).samples.size(); ++j)
            if (!obj->IsSamplePresent(id(i), j)) deleted.insert(j);
        return deleted;
    }

    // The screen point of a world point in the view.
    static void Screen(const ViewExp& view, const Point3& p, float& x, float& y) {
        // WorldToScreen fills doubles. The depth is dropped and the coordinates are narrowed to
        // float for the ray and drag helpers.
        double sx = 0, sy = 0, depth = 0;
        view.WorldToScreen(p, sx, sy, depth);
        x = static_cast<float>(sx);
        y = static_cast<float>(sy);
    }
    // The view ray through the pixel where p projects, so it passes through p. Clicks and brush
    // strokes aimed at a sample use it.
    Ray RayAt(const ViewExp& view, const Point3& p) {
        float x = 0, y = 0;
        Screen(view, p, x, y);
        Ray ray;
        view.MapScreenToWorldRay(x, y, ray);
        return ray;
    }
    // The volume the area tool builds for a drag between two screen points.
    static SelectionVolume Drag(ViewExp& view, float x0, float y0, float x1, float y1) {
        SelectionVolume volume;
        // A failed build counts as a test failure, but the volume is still returned so the calling
        // test goes on. The corners are rounded because the tool takes integer pixels.
        EXPECT_TRUE(SelectModelsInAreaProc::BuildVolume(
            view, IPoint2(std::lround(x0), std::lround(y0)),
            IPoint2(std::lround(x1), std::lround(y1)), volume));
        return volume;
    }

    // The volume of the screen rectangle spanned by two world points.
    SelectionVolume Around(ViewExp& view, const Point3& a, const Point3& b) {
        // Both points are projected and used as opposite corners of the drag, so the rectangle
        // covers what lies between them on screen, not in the world.
        float x0, y0, x1, y1;
        Screen(view, a, x0, y0);
        Screen(view, b, x1, y1);
        return Drag(view, x0, y0, x1, y1);
    }

    // The screen rectangle around the projections of the points, with a margin.
    SelectionVolume Enclosing(ViewExp& view, std::initializer_list<Point3> points) {
        // Starts with min above max so the first point sets the range. With no points, the drag
        // would run from (1e9, 1e9) to (-1e9, -1e9).
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Point3& p : points) {
            float x, y;
            Screen(view, p, x, y);
            // Each point widens the rectangle by 10 pixels on every side, so a sample lies inside
            // the rectangle rather than on its edge.
            x0 = std::min(x0, x - 10);
            y0 = std::min(y0, y - 10);
            x1 = std::max(x1, x + 10);
            y1 = std::max(y1, y + 10);
        }
        return Drag(view, x0, y0, x1, y1);
    }

    Interface* core = GetCOREInterface();
    Tessmoor* obj = nullptr;
    INode* node = nullptr;
    INode* ground = nullptr;
    ViewExp top;
};

// ---- Life cycle ------------------------------------------------------------

TEST_F(DeletionStateTest, LifeCycleWithCounts) {
    // Records the names of the UI hooks called while it lives. Its calls list is cleared before
    // each part whose hooks are compared.
    HookRecorder hooks;
    // With no deletion pending there is nothing to undo or commit, and both calls report false.
    EXPECT_FALSE(obj->UndoLastDeletion());
    EXPECT_FALSE(obj->CommitDeletions());
    EXPECT_EQ(obj->CountGroupSamples(0), 6);

    // A stale entry, so the check below shows that BeginSampleDeletion empties deletedTriangles
    // when it opens a deletion.
    obj->deletion.deletedTriangles[99] = true;
    ASSERT_TRUE(obj->BeginSampleDeletion());
    EXPECT_TRUE(obj->deletion.deletionPending);
    EXPECT_TRUE(obj->deletion.deletedTriangles.empty());
    EXPECT_EQ(obj->deletion.keepBits.at(id(0)), std::vector<bool>(6, true));
    EXPECT_EQ(hooks.Count("EnableUndoButton"), 1);

    // Three samples at the left: two above the ground, one hidden below it.
    const SelectionVolume left = Around(top, {-10, -3, 0}, {-2, 3, 0});
    // Cleared so that only the deletion's own hooks are compared; Begin's EnableUndoButton call
    // was counted above.
    hooks.calls.clear();
    // The rectangle from x = -10 to -2 holds samples 0 (x -8), 1 (x -4) and 4 (x -6). Sample 4
    // stands at z = -1.5, behind the ground as seen from the top, so only 0 and 1 are deleted.
    ASSERT_TRUE(obj->DeleteSamplesInVolume(left));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{0, 1}));
    EXPECT_EQ(obj->CountGroupSamples(0), 4);
    ASSERT_EQ(obj->deletion.undoStack.size(), 1u);
    const UndoStep& step = obj->deletion.undoStack[0];
    EXPECT_EQ(step.deletedSamples,
              (std::vector<std::pair<GroupId, int32_t>>{{id(0), 1}, {id(0), 0}}))
        << "samples are visited from the last to the first";
    EXPECT_EQ(step.frozenGroups, std::vector<GroupId>{id(0)});
    EXPECT_TRUE(group(0).frozen);
    // The step froze the group it deleted from, so the hooks come in this order: the undo button,
    // the group's frozen row, its parameters, then the counts.
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"EnableUndoButton", "SetGroupRowFrozen",
                                        "EnableGroupParameters", "UpdateStatisticsCounts"}));

    // Beginning again while pending changes nothing.
    obj->BeginSampleDeletion();
    // Calling BeginSampleDeletion while a deletion is pending keeps its undo stack and its keep
    // bits.
    EXPECT_EQ(obj->deletion.undoStack.size(), 1u);
    EXPECT_EQ(obj->CountGroupSamples(0), 4);

    EXPECT_TRUE(obj->UndoLastDeletion());
    EXPECT_TRUE(Deleted(0).empty());
    EXPECT_EQ(obj->CountGroupSamples(0), 6);
    EXPECT_FALSE(group(0).frozen);

    ASSERT_TRUE(obj->DeleteSamplesInVolume(left));
    const int redraws = HostApp::RedrawCount();
    // The commit erases the samples whose keep bits are clear and closes the pending state,
    // leaving no undo steps and no keep bits.
    ASSERT_TRUE(obj->CommitDeletions());
    EXPECT_EQ(HostApp::RedrawCount(), redraws) << "commit does not redraw";
    EXPECT_FALSE(obj->deletion.deletionPending);
    EXPECT_TRUE(obj->deletion.undoStack.empty());
    EXPECT_TRUE(obj->deletion.keepBits.empty());
    EXPECT_EQ(group(0).samples.size(), 4u);
    // Samples 0 and 1 (triangles 10 and 11) are gone, so the former sample 2 (triangle 12) now
    // comes first.
    EXPECT_EQ(group(0).samples[0].triangle, 12);
    EXPECT_EQ(group(0).displayOrder, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(obj->deletion.deletedTriangles, (std::map<int32_t, bool>{{10, true}, {11, true}}));
    EXPECT_TRUE(group(0).frozen) << "frozen by the deletion, kept after the commit";
    EXPECT_EQ(obj->CountGroupSamples(0), 4);
    // Nothing is pending after a commit, so a second commit reports false.
    EXPECT_FALSE(obj->CommitDeletions());

    // A deletion with none pending opens one: what it deletes disappears.
    ASSERT_TRUE(obj->DeleteSamplesInVolume(Around(top, {2, -3, 0}, {10, 3, 0})));
    EXPECT_TRUE(obj->deletion.deletionPending);
    // The commit renumbered the samples: indices 0 and 1 are now the ones at x = 4 and 8. Index 3
    // (x = 6) stands below the ground and stays.
    EXPECT_EQ(Deleted(0), (std::set<size_t>{0, 1}));
    EXPECT_EQ(obj->CountGroupSamples(0), 2);
    EXPECT_EQ(obj->deletion.undoStack.size(), 1u);
    ASSERT_TRUE(obj->UndoLastDeletion());
    EXPECT_EQ(obj->CountGroupSamples(0), 4);
}

TEST_F(DeletionStateTest, CountsFollowTheKeepRule) {
    // Grows the group to ten samples; here only keep bits and steps set by hand delete them.
    group(0).samples.resize(10, SampleAt(0, 0, 0, 0));
    obj->AddGroup();
    // Group indices outside the two groups (-1 and 2) count 0.
    EXPECT_EQ(obj->CountGroupSamples(-1), 0);
    EXPECT_EQ(obj->CountGroupSamples(2), 0);
    obj->BeginSampleDeletion();
    // While a deletion is pending, a group without keep bits counts 0, yet IsSamplePresent treats
    // its samples as present.
    obj->deletion.keepBits.erase(id(1));
    EXPECT_EQ(obj->CountGroupSamples(1), 0) << "a group without bits counts 0 while pending";
    EXPECT_TRUE(obj->IsSamplePresent(id(1), 0)) << "but its samples are present";
    // Three deleted, as three user actions.
    for (int32_t j : {1, 4, 7}) {
        // Each hand-made step names one sample and freezes nothing. Its keep bit is cleared
        // alongside, because counts read the bits while undo restores from the steps.
        obj->deletion.undoStack.push_back({{{id(0), j}}, {}});
        obj->deletion.keepBits[id(0)][static_cast<size_t>(j)] = false;
    }
    // Ten samples with three clear bits count 7.
    EXPECT_EQ(obj->CountGroupSamples(0), 7);
    EXPECT_FALSE(obj->IsSamplePresent(id(0), 4));
    obj->UndoLastDeletion();
    obj->UndoLastDeletion();
    obj->UndoLastDeletion();
    EXPECT_EQ(obj->CountGroupSamples(0), 10);
    // Bits cleared with no step behind them: the commit goes by the bits alone, so it erases these
    // three. That leaves 7, so index 6 still exists in the shortened group.
    obj->deletion.keepBits[id(0)][2] = false;
    obj->deletion.keepBits[id(0)][3] = false;
    obj->deletion.keepBits[id(0)][5] = false;
    obj->CommitDeletions();
    EXPECT_EQ(obj->CountGroupSamples(0), 7);
    EXPECT_TRUE(obj->IsSamplePresent(id(0), 6));
}

// ---- Deletion by volume ----------------------------------------------------

TEST_F(DeletionStateTest, VolumeTable) {
    // Seen from 40 units below, the ground hides the samples above it.
    ViewExp below;
    below.SetPerspective(CameraLookAt({0, 0, -40}, {0, 0, 0}, {0, 1, 0}), kHalfPi);
    ViewExp orthoTop;
    orthoTop.SetOrthographic(CameraLookAt({0, 0, 50}, {0, 0, 0}, {0, 1, 0}), 60.0f);
    // A turned orthographic view, its plane far from the origin.
    ViewExp orthoTurned;
    orthoTurned.SetOrthographic(CameraLookAt({300, -200, 400}, {0, 0, 0}, {0, 0, 1}), 60.0f);
    // An orthographic view whose plane lies just under the ground, looking up:
    // each sample's occlusion ray starts on that plane, straight below it.
    ViewExp orthoUnder;
    // The occlusion rays of the upper samples cross z = 0 within 0.3 units. Samples 4 and 5 at z =
    // -1.5 lie on the side of the plane away from the ground, so nothing stands in front of them.
    orthoUnder.SetOrthographic(CameraLookAt({0, 0, -0.3f}, {0, 0, 10}, {0, 1, 0}), 60.0f);

    // prepare changes the scene before the deletion opens, and volume builds the drag. result is
    // what DeleteSamplesInVolume returns, deleted holds the cleared indices of group 0, and steps
    // counts the undo steps recorded.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<SelectionVolume()> volume;
        bool result;
        std::set<size_t> deleted;
        size_t steps;
    };
    const Case cases[] = {
        {"perspective, left half", [] {},
         [&] { return Around(top, {-10, -3, 0}, {-2, 3, 0}); }, true, {0, 1}, 1},
        {"perspective, everything: below-ground samples are hidden", [] {},
         [&] { return Around(top, {-15, -5, 0}, {15, 5, 0}); }, true, {0, 1, 2, 3}, 1},
        {"perspective from below: the ground hides the upper ones", [] {},
         [&] { return Around(below, {-15, -5, 0}, {15, 5, 0}); }, true, {4, 5}, 1},
        {"orthographic, right half", [] {},
         [&] { return Around(orthoTop, {2, -3, 0}, {10, 3, 0}); }, true, {2, 3}, 1},
        {"turned orthographic view, everything", [] {},
         [&] {
             return Enclosing(orthoTurned, {{-8, 0, 0.5f}, {8, 0, 0.5f}, {-6, 0, -1.5f},
                                            {6, 0, -1.5f}});
         },
         true, {0, 1, 2, 3}, 1},
        {"orthographic from just under the ground", [] {},
         [&] {
             return Enclosing(orthoUnder, {{-8, 0, 0.5f}, {8, 0, 0.5f}, {-6, 0, -1.5f},
                                           {6, 0, -1.5f}});
         },
         true, {4, 5}, 1},
        {"planes without a normal, as a rectangle without area spans", [] {},
         [&] {
             // Four planes through the eye with zero normals: the tool deletes nothing and records
             // no step, yet still returns true.
             SelectionVolume volume;
             volume.origin = Point3(0, 0, 50);
             volume.planes.assign(4, VolumePlane{volume.origin, Point3(0, 0, 0)});
             return volume;
         },
         true, {}, 0},
        {"a drag over nothing", [] {}, [&] { return Around(top, {-3, 5, 0}, {3, 9, 0}); }, true,
         {}, 0},
        {"the object's node hidden", [&] { node->Hide(TRUE); },
         [&] { return Around(top, {-15, -5, 0}, {15, 5, 0}); }, false, {}, 0},
        {"an invisible group", [&] { group(0).visible = false; },
         [&] { return Around(top, {-15, -5, 0}, {15, 5, 0}); }, true, {}, 0},
        {"a frozen group is not skipped", [&] { group(0).frozen = true; },
         [&] { return Around(top, {-10, -3, 0}, {-2, 3, 0}); }, true, {0, 1}, 1},
    };
    // Each case starts from a shown node, a visible and unfrozen group and a fresh DeletionState,
    // so no case inherits another's changes.
    for (const Case& c : cases) {
        node->Hide(FALSE);
        group(0).visible = true;
        group(0).frozen = false;
        obj->deletion = DeletionState();
        c.prepare();
        const bool wasFrozen = group(0).frozen;
        obj->BeginSampleDeletion();
        EXPECT_EQ(obj->DeleteSamplesInVolume(c.volume()), c.result) << c.name;
        EXPECT_EQ(Deleted(0), c.deleted) << c.name;
        EXPECT_EQ(obj->deletion.undoStack.size(), c.steps) << c.name;
        if (c.steps == 1) {
            // A step lists a group in frozenGroups only if the deletion itself froze it, so a
            // group frozen beforehand leaves the list empty.
            EXPECT_EQ(obj->deletion.undoStack[0].frozenGroups.empty(), wasFrozen) << c.name;
        }
    }
}

// A sample deleted and not yet committed is no candidate: the tools pass
// over it, so using them again on it records no step.
TEST_F(DeletionStateTest, DeletingADeletedSampleAgainRecordsNothing) {
    // The left rectangle holds samples 0 and 1, and the ray passes through sample 1 at (-4, 0,
    // 0.5).
    const SelectionVolume left = Around(top, {-10, -3, 0}, {-2, 3, 0});
    const Ray atSample1 = RayAt(top, {-4, 0, 0.5f});
    struct Case {
        const char* name;
        std::function<void()> first, second;
        std::set<size_t> deleted;
    };
    const Case cases[] = {
        {"an area drag twice",
         [&] { obj->DeleteSamplesInVolume(left); },
         [&] { obj->DeleteSamplesInVolume(left); },
         {0, 1}},
        {"a click twice at the same place",
         [&] { obj->DeleteNearestSample(atSample1); },
         [&] { obj->DeleteNearestSample(atSample1); },
         {1}},
        {"a click, then the brush over the same sample",
         [&] { obj->DeleteNearestSample(atSample1); },
         [&] {
             obj->RebuildSampleGrid(1.5);
             obj->DeleteSamplesByBrush(atSample1, 1.5);
         },
         {1}},
        {"the brush twice",
         [&] {
             obj->RebuildSampleGrid(1.5);
             obj->DeleteSamplesByBrush(atSample1, 1.5);
         },
         [&] { obj->DeleteSamplesByBrush(atSample1, 1.5); },
         {1}},
    };
    // Six samples, so each case's count is six less the number of samples it deleted.
    const int all = static_cast<int>(group(0).samples.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        obj->deletion = DeletionState();
        group(0).frozen = false;
        obj->BeginSampleDeletion();
        c.first();
        // The second action finds only samples already deleted under it, so it adds no step, and a
        // single Undo brings everything back.
        c.second();
        ASSERT_EQ(obj->deletion.undoStack.size(), 1u);
        EXPECT_EQ(Deleted(0), c.deleted);
        EXPECT_EQ(obj->CountGroupSamples(0), all - static_cast<int>(c.deleted.size()));
        EXPECT_TRUE(obj->UndoLastDeletion());
        EXPECT_TRUE(Deleted(0).empty());
        EXPECT_FALSE(group(0).frozen);
        // Emptied so the next brush case builds its grid anew. In the "brush twice" case, the
        // second stroke uses the grid its first stroke built.
        obj->ClearSampleGrid();
    }
}

// Steps naming the same sample twice (scenes saved while the tools deleted
// deleted samples again keep such steps): the sample comes back only when
// no step left names it, and the grid holds it once.
TEST_F(DeletionStateTest, ASampleNamedByTwoStepsComesBackWithTheLastOfThem) {
    // Gathers every entry of every cell into a multiset, so a sample listed twice would show up
    // twice.
    auto gridEntries = [&] {
        std::multiset<SampleGrid::Entry> entries;
        for (const auto& cell : obj->deletion.sampleGrid.cells)
            entries.insert(cell.second.entries.begin(), cell.second.entries.end());
        return entries;
    };
    // A click deletes sample 1 and records the first step. A second step naming sample 1 is then
    // pushed by hand, with its keep bit already clear.
    auto twoSteps = [&] {
        obj->deletion = DeletionState();
        group(0).frozen = false;
        obj->BeginSampleDeletion();
        obj->DeleteNearestSample(RayAt(top, {-4, 0, 0.5f}));
        obj->deletion.undoStack.push_back({{{id(0), 1}}, {}});
    };
    twoSteps();
    // Built while sample 1 is deleted, so the grid holds the other five.
    ASSERT_TRUE(obj->RebuildSampleGrid(1.5));
    EXPECT_TRUE(obj->UndoLastDeletion());
    EXPECT_EQ(Deleted(0), (std::set<size_t>{1})) << "the first step still deletes it";
    EXPECT_EQ(obj->CountGroupSamples(0), 5);
    // The step pushed by hand froze nothing, so the group stays frozen from the click's step until
    // that step is undone too.
    EXPECT_TRUE(group(0).frozen);
    EXPECT_TRUE(obj->UndoLastDeletion());
    EXPECT_TRUE(Deleted(0).empty());
    EXPECT_EQ(obj->CountGroupSamples(0), 6);
    EXPECT_FALSE(group(0).frozen);
    std::multiset<SampleGrid::Entry> once;
    for (int32_t j = 0; j < 6; ++j) once.insert({id(0), j});
    // The last Undo put sample 1 back into the grid only once, although two steps named it.
    EXPECT_EQ(gridEntries(), once) << "every sample is in the grid once";
    obj->ClearSampleGrid();

    // Committing after one of the two Undos erases what the first step deletes.
    twoSteps();
    // Only the step pushed by hand is undone. Sample 1's bit stays clear, so the commit erases it:
    // six samples become five and triangle 11 is recorded.
    obj->UndoLastDeletion();
    ASSERT_TRUE(obj->CommitDeletions());
    EXPECT_EQ(group(0).samples.size(), 5u);
    EXPECT_EQ(obj->CountGroupSamples(0), 5);
    EXPECT_EQ(obj->deletion.deletedTriangles, (std::map<int32_t, bool>{{11, true}}));
}

// Undo puts a sample back into the brush's grid only where it is missing:
// samples that another tool deleted never left it.
TEST_F(DeletionStateTest, UndoWhileBrushingKeepsOneGridEntryPerSample) {
    // The volume deletes samples 0 and 1 before the grid exists, so the grid built next holds four
    // entries.
    obj->BeginSampleDeletion();
    obj->DeleteSamplesInVolume(Around(top, {-10, -3, 0}, {-2, 3, 0}));
    ASSERT_TRUE(obj->RebuildSampleGrid(1.5));
    // Undo puts 0 and 1 into the grid because they are missing from it, bringing it to six
    // entries.
    obj->UndoLastDeletion();
    size_t entries = 0;
    for (const auto& cell : obj->deletion.sampleGrid.cells) entries += cell.second.entries.size();
    EXPECT_EQ(entries, 6u);
    // The brush ray through sample 1 deletes it, and its step lists the sample once.
    obj->DeleteSamplesByBrush(RayAt(top, {-4, 0, 0.5f}), 1.5);
    ASSERT_EQ(obj->deletion.undoStack.size(), 1u);
    EXPECT_EQ(obj->deletion.undoStack[0].deletedSamples,
              (std::vector<std::pair<GroupId, int32_t>>{{id(0), 1}}))
        << "one stroke records a sample once";
}

TEST_F(DeletionStateTest, OcclusionUsesTheTargetsObjectOffset) {
    // The ground's geometry sits 2 units up through its object offset.
    ground->SetObjOffsetPos(Point3(0, 0, 2));
    Ray down;
    down.p = Point3(0, 0, 50);
    down.dir = Point3(0, 0, -1);
    double distance = 0;
    ASSERT_TRUE(obj->RayHitsTarget(down, distance));
    EXPECT_NEAR(distance, 48.0, 1e-4);
    Ray up;
    up.p = Point3(0, 0, 50);
    up.dir = Point3(0, 0, 1);
    // The same ray turned upward has the plane behind its origin.
    EXPECT_FALSE(obj->RayHitsTarget(up, distance)) << "a hit behind the origin does not count";

    // Samples at z = 0.5 are now under the lifted ground.
    obj->BeginSampleDeletion();
    // All six samples (z 0.5 and -1.5) now lie below the lifted ground at z = 2, so from the top
    // every one is hidden.
    obj->DeleteSamplesInVolume(Around(top, {-15, -5, 0}, {15, 5, 0}));
    EXPECT_TRUE(Deleted(0).empty());
}

// ---- Deletion by click -----------------------------------------------------

TEST_F(DeletionStateTest, NearestSampleUnderTheClick) {
    // Group 1 holds a copy at (4, 0, 3), straight above sample 2 at (4, 0, 0.5), and a copy whose
    // model index is -1.
    obj->AddGroup();
    // A second copy standing above sample 2, and one whose model is unknown.
    group(1).samples = {SampleAt(4, 0, 3, 20), SampleAt(-8, 4, 0.5, 21, -1)};
    HookRecorder hooks;
    obj->BeginSampleDeletion();

    // Aimed at (4, 0, 1.5), between the two, so the ray from above passes through both copies.
    const Ray atSample2 = RayAt(top, {4, 0, 1.5f});
    ASSERT_TRUE(obj->DeleteNearestSample(atSample2));
    EXPECT_EQ(Deleted(1), (std::set<size_t>{0})) << "the upper copy is hit first";
    EXPECT_TRUE(Deleted(0).empty());
    // With the upper copy's group hidden the click reaches the copy below.
    group(1).visible = false;
    ASSERT_TRUE(obj->DeleteNearestSample(atSample2));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{2}));
    group(1).visible = true;

    // The ground is in front of a sample below it.
    ASSERT_TRUE(obj->DeleteNearestSample(RayAt(top, {-6, 0, -1})));
    // The set is unchanged: the click on sample 4 meets the ground first and deletes nothing.
    EXPECT_EQ(Deleted(0), (std::set<size_t>{2}));
    // A sample whose model names no record cannot be hit.
    ASSERT_TRUE(obj->DeleteNearestSample(RayAt(top, {-8, 4, 1})));
    EXPECT_TRUE(obj->IsSamplePresent(id(1), 1));
    // Nothing under the cursor.
    ASSERT_TRUE(obj->DeleteNearestSample(RayAt(top, {0, 15, 0})));
    // Only the two clicks that deleted something recorded steps; the three that took nothing did
    // not.
    EXPECT_EQ(obj->deletion.undoStack.size(), 2u);

    // Undo pops only the last step (sample 2), so the upper copy in group 1 stays deleted.
    obj->UndoLastDeletion();
    EXPECT_TRUE(Deleted(0).empty());
    EXPECT_EQ(Deleted(1), (std::set<size_t>{0}));

    // With the object's node hidden, the click does nothing and reports false.
    node->Hide(TRUE);
    EXPECT_FALSE(obj->DeleteNearestSample(atSample2));
}

TEST_F(DeletionStateTest, TheLastSelectedNodeShowingTheObjectWins) {
    // A second node showing the object, moved 100 units along x.
    INode* moved = core->CreateObjectNode(obj);
    Matrix3 tm;
    tm.SetTrans(Point3(100, 0, 0));
    moved->SetNodeTM(0, tm);
    obj->BeginSampleDeletion();
    core->SelectNode(node);
    core->SelectNode(moved, 0);
    // Under the moved node the samples stand between x = 92 and 108, so a ray aimed at x = 4 finds
    // none of them.
    EXPECT_TRUE(obj->DeleteNearestSample(RayAt(top, {4, 0, 1})));
    EXPECT_TRUE(Deleted(0).empty()) << "the samples stand 100 units away, under the moved node";
    Ray ray;
    ray.p = Point3(104, 0, 50);
    ray.dir = Point3(0, 0, -1);
    // Straight down at x = 104, through sample 2's moved position.
    EXPECT_TRUE(obj->DeleteNearestSample(ray));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{2}));
}

// ---- Deletion by brush -----------------------------------------------------

TEST_F(DeletionStateTest, BrushDeletesNearTheRayThroughTheGrid) {
    obj->BeginSampleDeletion();
    // Cell size 1.5. All six samples lie inside the distribution box, so each gets a cell.
    ASSERT_TRUE(obj->RebuildSampleGrid(1.5));
    size_t entries = 0;
    for (const auto& cell : obj->deletion.sampleGrid.cells) entries += cell.second.entries.size();
    EXPECT_EQ(entries, 6u);

    // The ray passes 0.8 units off sample 1 in y, inside brush size 1.5, and at least 4 units from
    // every other sample.
    const Ray atSample1 = RayAt(top, {-4, 0.8f, 0.5f});
    ASSERT_TRUE(obj->DeleteSamplesByBrush(atSample1, 1.5));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{1}));
    EXPECT_EQ(obj->deletion.undoStack.size(), 1u);
    entries = 0;
    for (const auto& cell : obj->deletion.sampleGrid.cells) entries += cell.second.entries.size();
    EXPECT_EQ(entries, 5u) << "a deleted sample leaves the grid";

    // A deleted sample is no longer a candidate, so the same move finds nothing and the stack
    // stays at one step.
    ASSERT_TRUE(obj->DeleteSamplesByBrush(atSample1, 1.5));
    EXPECT_EQ(obj->deletion.undoStack.size(), 1u) << "the same move deletes nothing more";

    // Below the ground: hidden.
    ASSERT_TRUE(obj->DeleteSamplesByBrush(RayAt(top, {-6, 0, -1.5f}), 1.5));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{1}));

    // Undo removes sample 1's step and puts the sample back into the grid, so the same stroke can
    // take it again.
    obj->UndoLastDeletion();
    entries = 0;
    for (const auto& cell : obj->deletion.sampleGrid.cells) entries += cell.second.entries.size();
    EXPECT_EQ(entries, 6u) << "undo puts the sample back into the grid";
    ASSERT_TRUE(obj->DeleteSamplesByBrush(atSample1, 1.5));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{1}));
}

// The grid stands in world space: a node moved after it was filled (the
// time changed under an animated node) has the brush fill it again.
TEST_F(DeletionStateTest, BrushFollowsTheNodeMovedSinceTheGridWasFilled) {
    obj->BeginSampleDeletion();
    // The grid is filled while the node is at the origin, so its cells hold the samples' old world
    // positions.
    ASSERT_TRUE(obj->RebuildSampleGrid(1.5));
    node->SetNodeTM(0, TransMatrix(Point3(100, 0, 0)));
    Ray down;
    down.p = Point3(104, 0, 50);
    down.dir = Point3(0, 0, -1);
    // Sample 2 now stands at (104, 0, 0.5). The brush refills the grid for the moved node, then
    // deletes the sample.
    ASSERT_TRUE(obj->DeleteSamplesByBrush(down, 1.5));
    EXPECT_EQ(Deleted(0), (std::set<size_t>{2}));
    size_t entries = 0;
    for (const auto& cell : obj->deletion.sampleGrid.cells) entries += cell.second.entries.size();
    EXPECT_EQ(entries, 5u) << "filled again, less the sample deleted";
}

TEST_F(DeletionStateTest, BrushStopsOnStepsThatDoNotAdvance) {
    obj->BeginSampleDeletion();
    obj->RebuildSampleGrid(1.5);
    struct Case {
        const char* name;
        Ray ray;
        double size;
    };
    // Only the ray's origin is set.
    Ray still;
    still.p = Point3(-4, 0, 50);
    const Case cases[] = {
        {"size 0", RayAt(top, {-4, 0, 0.5f}), 0.0},
        {"size below the step's margin", RayAt(top, {-4, 0, 0.5f}), 1e-7},
        {"negative size", RayAt(top, {-4, 0, 0.5f}), -2.0},
        {"zero direction", still, 1.5},
    };
    // Each degenerate stroke returns true and deletes nothing.
    for (const Case& c : cases) {
        EXPECT_TRUE(obj->DeleteSamplesByBrush(c.ray, c.size)) << c.name;
        EXPECT_TRUE(Deleted(0).empty()) << c.name;
    }
    // With the node hidden, the brush reports false.
    node->Hide(TRUE);
    EXPECT_FALSE(obj->DeleteSamplesByBrush(RayAt(top, {-4, 0, 0.5f}), 1.5));
}

TEST_F(DeletionStateTest, BrushWorksOverAFlatTarget) {
    // The distribution mesh of a ground plane has a flat box; samples on its
    // maximum face sit exactly on a cell boundary.
    obj->generation.distributionMesh.boxMin = {-20, -20, 0};
    // A box with no height: z runs from 0 to 0.
    obj->generation.distributionMesh.boxMax = {20, 20, 0};
    // Sample 1 at (20, 20, 0) sits on the box's maximum corner; sample 2 at z = 3 lies outside the
    // box.
    group(0).samples = {SampleAt(-4, 0, 0, 1), SampleAt(20, 20, 0, 2), SampleAt(5, 5, 3, 3)};
    obj->BeginSampleDeletion();
    EXPECT_FALSE(obj->RebuildSampleGrid(2.0)) << "the sample above the box has no cell";
    size_t entries = 0;
    for (const auto& cell : obj->deletion.sampleGrid.cells) entries += cell.second.entries.size();
    EXPECT_EQ(entries, 2u) << "the rebuild goes on past it";
    obj->DeleteSamplesByBrush(RayAt(top, {-4, 0, 0}), 2.0);
    obj->DeleteSamplesByBrush(RayAt(top, {20, 20, 0}), 2.0);
    EXPECT_EQ(Deleted(0), (std::set<size_t>{0, 1}));
    // ClearSampleGrid empties every cell.
    obj->ClearSampleGrid();
    EXPECT_TRUE(obj->deletion.sampleGrid.cells.empty());
}

// ---- Undo, groups, commit --------------------------------------------------

TEST_F(DeletionStateTest, UndoUnfreezesOnlyTheGroupsTheStepFroze) {
    // Group 1 gets a sample at (-8, 2, 0.5), inside the left rectangle, and is frozen before the
    // deletion.
    obj->AddGroup();
    group(1).samples = {SampleAt(-8, 2, 0.5, 30)};
    group(1).frozen = true;  // by the user
    // Group 1 is the active group, so only its freeze changes would reach the parameter controls.
    obj->activeGroupIndex = 1;
    obj->BeginSampleDeletion();
    obj->DeleteSamplesInVolume(Around(top, {-10, -3, 0}, {-2, 3, 0}));
    ASSERT_EQ(obj->deletion.undoStack.size(), 1u);
    // Only group 0 was frozen by this step, because group 1 was frozen already.
    EXPECT_EQ(obj->deletion.undoStack[0].frozenGroups, std::vector<GroupId>{id(0)});
    HookRecorder hooks;
    obj->UndoLastDeletion();
    EXPECT_FALSE(group(0).frozen);
    EXPECT_TRUE(group(1).frozen);
    // One row update for group 0, and no parameter update because group 0 is not the active group.
    EXPECT_EQ(hooks.Count("SetGroupRowFrozen"), 1);
    EXPECT_EQ(hooks.Count("EnableGroupParameters"), 0) << "group 0 is not the active one";
}

TEST_F(DeletionStateTest, ForgettingAGroupDropsItFromEveryStep) {
    // Group 1's samples at x = -8 and 8 fall one in each rectangle.
    obj->AddGroup();
    group(1).samples = {SampleAt(-8, 2, 0.5, 30), SampleAt(8, 2, 0.5, 31)};
    obj->BeginSampleDeletion();
    // Builds a grid with cell size 1.0 so the checks below can see group 1's entries leave it.
    obj->RebuildSampleGrid(1.0);
    group(0).visible = false;
    obj->DeleteSamplesInVolume(Around(top, {-10, -3, 0}, {-2, 3, 0}));  // group 1 only
    group(0).visible = true;
    obj->DeleteSamplesInVolume(Around(top, {2, -3, 0}, {10, 3, 0}));  // both
    ASSERT_EQ(obj->deletion.undoStack.size(), 2u);

    HookRecorder hooks;
    // The first step named only group 1, so it disappears. The second keeps its group 0 samples,
    // and group 1's keep bits and grid entries go.
    EXPECT_TRUE(obj->ForgetGroupEdits(id(1)));
    ASSERT_EQ(obj->deletion.undoStack.size(), 1u);
    for (const auto& pair : obj->deletion.undoStack[0].deletedSamples) EXPECT_EQ(pair.first, id(0));
    EXPECT_EQ(obj->deletion.undoStack[0].frozenGroups, std::vector<GroupId>{id(0)});
    EXPECT_EQ(obj->deletion.keepBits.count(id(1)), 0u);
    // No cell is left empty, and no cell lists group 1.
    for (const auto& cell : obj->deletion.sampleGrid.cells) {
        EXPECT_FALSE(cell.second.entries.empty());
        for (const auto& entry : cell.second.entries) EXPECT_NE(entry.first, id(1));
    }
    // Forgetting a group updates only the undo button.
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"EnableUndoButton"});

    // Once group 0 is forgotten too, no step and no grid cell remain.
    obj->ForgetGroupEdits(id(0));
    EXPECT_TRUE(obj->deletion.undoStack.empty());
    EXPECT_TRUE(obj->deletion.sampleGrid.cells.empty());
}

TEST_F(DeletionStateTest, SetGroupFrozenUpdatesItsControls) {
    obj->AddGroup();
    HookRecorder hooks;
    // Group 0 by index is the active group, so both its row and its parameters update.
    EXPECT_TRUE(obj->SetGroupFrozen(0, true));
    EXPECT_TRUE(group(0).frozen);
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"SetGroupRowFrozen", "EnableGroupParameters"}));
    hooks.calls.clear();
    // By reference, for a group that is not active: only its row updates.
    EXPECT_TRUE(obj->SetGroupFrozen(group(1), true));
    EXPECT_TRUE(group(1).frozen);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"SetGroupRowFrozen"}) << "not the active group";
    // Index 2 is out of range with two groups.
    EXPECT_FALSE(obj->SetGroupFrozen(2, true));
    Group stray;
    // A group the object does not hold: the call reports false, yet the next check expects its
    // flag set.
    EXPECT_FALSE(obj->SetGroupFrozen(stray, true));
    EXPECT_TRUE(stray.frozen);
}

TEST_F(DeletionStateTest, CommitKeepsTheDisplayOrderOfTheKeptSamples) {
    Group& g = group(0);
    g.samples.clear();
    for (int32_t j = 0; j < 8; ++j) g.samples.push_back(SampleAt(j, 0, 0, 100 + j));
    // Deleting 2 and 5 drops those entries, giving {7, 0, 1, 3, 4, 6}. Each remaining index then
    // falls by the number of deleted indices below it: 7 becomes 5, 3 becomes 2, 4 becomes 3 and 6
    // becomes 4.
    g.displayOrder = {7, 2, 5, 0, 1, 3, 4, 6};
    obj->BeginSampleDeletion();
    // One step names both samples, with bits cleared to match; the commit goes by the bits.
    obj->deletion.undoStack.push_back({{{id(0), 2}, {id(0), 5}}, {}});
    obj->deletion.keepBits[id(0)][2] = false;
    obj->deletion.keepBits[id(0)][5] = false;
    ASSERT_TRUE(obj->CommitDeletions());
    ASSERT_EQ(g.samples.size(), 6u);
    std::vector<int32_t> triangles;
    for (const auto& s : g.samples) triangles.push_back(s.triangle);
    EXPECT_EQ(triangles, (std::vector<int32_t>{100, 101, 103, 104, 106, 107}));
    EXPECT_EQ(g.displayOrder, (std::vector<int32_t>{5, 0, 1, 2, 3, 4}));
    // The triangles of the erased samples, 100 + 2 and 100 + 5.
    EXPECT_EQ(obj->deletion.deletedTriangles, (std::map<int32_t, bool>{{102, true}, {105, true}}));
}

TEST_F(DeletionStateTest, CommitMatchesErasingOneAtATime) {
    std::mt19937 random(7);
    // 50 random runs compare the commit with a reference that erases one sample at a time.
    for (int run = 0; run < 50; ++run) {
        Group& g = group(0);
        // From 0 to 39 samples, so empty groups are covered too.
        const int32_t count = static_cast<int32_t>(random() % 40);
        g.samples.clear();
        for (int32_t j = 0; j < count; ++j) g.samples.push_back(SampleAt(j, 0, 0, j));
        g.displayOrder.resize(static_cast<size_t>(count));
        for (int32_t j = 0; j < count; ++j) g.displayOrder[static_cast<size_t>(j)] = j;
        std::shuffle(g.displayOrder.begin(), g.displayOrder.end(), random);
        // A damaged order entry past the samples, as a scene file may hold.
        if (run % 5 == 0) g.displayOrder.push_back(count + 3);
        std::vector<bool> bits(static_cast<size_t>(count));
        // About two samples in three keep their bit set.
        for (size_t j = 0; j < bits.size(); ++j) bits[j] = random() % 3 != 0;

        // The reference: erase from the last clear bit to the first.
        std::vector<int32_t> expectedOrder = g.displayOrder;
        std::vector<int32_t> expectedSamples;
        for (int32_t j = 0; j < count; ++j) expectedSamples.push_back(j);
        // Going from the highest index down, an erase never shifts an index still to come. For
        // example, with 3 samples, bits {1, 0, 1} and order {2, 0, 1}, erasing 1 turns 2 into 1
        // and drops the 1, leaving order {1, 0} and samples {0, 2}.
        for (int32_t j = count - 1; j >= 0; --j) {
            if (bits[static_cast<size_t>(j)]) continue;
            expectedSamples.erase(expectedSamples.begin() + j);
            // k runs backward, so an erase at k skips no entry. The damaged entry stays at least 4
            // above every j it meets, so it is only lowered, never erased.
            for (size_t k = expectedOrder.size(); k-- > 0;) {
                if (expectedOrder[k] > j) --expectedOrder[k];
                else if (expectedOrder[k] == j) expectedOrder.erase(expectedOrder.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }

        // A fresh state for each run. The bits are set by hand after BeginSampleDeletion has
        // filled them all with true.
        obj->deletion = DeletionState();
        obj->BeginSampleDeletion();
        obj->deletion.keepBits[id(0)] = bits;
        obj->CommitDeletions();
        std::vector<int32_t> samples;
        for (const auto& s : g.samples) samples.push_back(s.triangle);
        EXPECT_EQ(samples, expectedSamples) << "run " << run;
        EXPECT_EQ(g.displayOrder, expectedOrder) << "run " << run;
    }
}

}  // namespace
