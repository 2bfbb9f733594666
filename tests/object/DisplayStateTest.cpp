/*
 * Unit tests for how a Tessmoor object is drawn in the viewport: which samples are shown, the
 * instance transforms they get, the render items built per model mesh, and how bounds, hit tests,
 * the legacy outline and display-option changes behave. The fixture makes one object with one node
 * per test and zeroes the render item counters. Helpers fill groups with samples whose x
 * translation is their index and whose y is 100 times a group tag, so a drawn transform can be
 * traced back to its sample. Most tests run UpdateInstanceRenderItems and read the instanced items
 * for each model mesh. The last test checks kept transforms against a reference rebuild,
 * DrawnBefore, across fractions, deletions and scene changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "ui/SelectionVolume.h"
#include "tests/object/TestModule.h"

using namespace Cobblane;
using namespace MaxSDK::Graphics;

namespace {

// Builds a right triangle with one face and legs of the given length along x and y, so vertex 1's
// x coordinate shows the size it was made with.
Mesh Triangle(float size) {
    Mesh m;
    m.setNumVerts(3);
    m.setVert(0, 0, 0, 0);
    m.setVert(1, size, 0, 0);
    m.setVert(2, 0, size, 0);
    m.setNumFaces(1);
    m.getFace(0).setVerts(0, 1, 2);
    return m;
}

// Sample j of a group stands at x = j, y = 100 * tag, so that a drawn
// transform tells which sample it is.
DistributionLibrary::Sample SampleAt(int j, int tag, int model) {
    DistributionLibrary::Sample s;
    s.transform = DistributionLibrary::identity();
    // Small integer indices are exact in the matrix, so ShownIndices can cast x back to j without
    // rounding.
    s.transform.m[3][0] = j;
    s.transform.m[3][1] = 100.0 * tag;
    s.model = model;
    return s;
}

// Replaces the group's samples with count tagged samples of one model and takes the order
// unchecked, so a case can pass a short, out-of-range or empty order.
void FillGroup(Group& group, int count, int tag, int model, std::vector<int32_t> order) {
    group.samples.clear();
    for (int j = 0; j < count; ++j) group.samples.push_back(SampleAt(j, tag, model));
    group.displayOrder = std::move(order);
}

// The order 0..count-1, which shows samples in stored order; Identity(3) is {0, 1, 2}.
std::vector<int32_t> Identity(int count) {
    std::vector<int32_t> order;
    for (int j = 0; j < count; ++j) order.push_back(j);
    return order;
}

class DisplayStateTest : public ::testing::Test {
protected:
    // The counters are reset after the node is created, so any count a test checks comes only from
    // its own updates.
    void SetUp() override {
        obj = new Tessmoor(false);
        node = core->CreateObjectNode(obj);
        ResetRenderItemCounts();
    }
    void TearDown() override {
        // The viewport shape lives in the shared PluginConfig and the outline test writes to it,
        // so it is reset here before later tests draw.
        HostApp::ResetScene();
        PluginConfig::Get().viewportShape = ViewportShape();
    }

    // Model records with meshes (no nodes) and footprints of the given radii.
    void AddModels(std::vector<double> radii) {
        // Each radius adds one record and one footprint at the same index, keeping both lists the
        // same length; the footprint test shrinks the footprints afterwards on purpose.
        for (double r : radii) {
            ModelRecord record;
            record.mesh = Triangle(1.0f);
            obj->models.records.push_back(record);
            DistributionLibrary::ModelFootprint footprint;
            footprint.outerRadius = r;
            obj->models.footprints.push_back(footprint);
        }
    }

    // The transforms drawn for one model's surface: the instanced item made
    // from that model's mesh.
    std::vector<Matrix3> DrawnFor(const RenderItemHandleArray& items, const Mesh* mesh) {
        // Returns the instances of the first instanced item built from that exact mesh; an empty
        // result means nothing was drawn for that model.
        for (const RenderItemRecord* item : items.ItemsOfKind(RenderItemRecord::Instanced))
            if (item->source == mesh) return *item->instances;
        return {};
    }

    // The x positions (sample indices) drawn for group tag 0 of model 0.
    std::vector<int> ShownIndices() {
        // Collects every transform drawn for model 0, whatever its group, and turns its x
        // translation back into the index SampleAt stored there; a sample from group 1 therefore
        // reads as its own index, as the trailing 0 in the hidden-group test shows.
        RenderItemHandleArray items;
        UpdateNodeContext nodeContext;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(obj->UpdateInstanceRenderItems(UpdateDisplayContext(), nodeContext, items));
        std::vector<int> shown;
        for (const Matrix3& tm : DrawnFor(items, &obj->models.records[0].mesh))
            shown.push_back(static_cast<int>(tm.GetTrans().x));
        return shown;
    }

    Interface* core = GetCOREInterface();
    Tessmoor* obj = nullptr;
    INode* node = nullptr;
};

}  // namespace

TEST_F(DisplayStateTest, ShownSamplesFollowTheFractionAndTheDisplayOrderWithinTheirBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<int32_t> order = {6, 2, 4, 0, 1, 3, 5};
    struct Case {
        std::string name;
        bool limit;
        float fraction;
        std::vector<int32_t> order;
        std::vector<int> shown;
    };
    // With 7 samples, a fraction of 0.5 gives 3.5, which is cut to 3, so the first three order
    // entries 6, 2 and 4 are shown. In the out-of-range case, 9, -1 and 7 fall outside 0..6 and
    // are dropped, leaving 1, 6, 2, 0 in order.
    const std::vector<Case> cases = {
        {"half of 7 truncates to 3", true, 0.5f, order, {6, 2, 4}},
        {"no limit shows all whatever the fraction", false, 0.1f, order, {6, 2, 4, 0, 1, 3, 5}},
        {"fraction 0 shows nothing", true, 0.0f, order, {}},
        {"a negative fraction shows nothing", true, -0.5f, order, {}},
        {"a fraction that is not a number shows nothing", true, nan, order, {}},
        {"a fraction above 1 shows every sample once", true, 3.0f, order, {6, 2, 4, 0, 1, 3, 5}},
        {"an infinite fraction shows every sample once", true, inf, order, {6, 2, 4, 0, 1, 3, 5}},
        {"a short order limits the count", false, 1.0f, {3, 1}, {3, 1}},
        {"entries beyond the samples are skipped",
         false,
         1.0f,
         {9, 1, -1, 6, 7, 2, 0},
         {1, 6, 2, 0}},
        {"no order shows nothing", false, 1.0f, {}, {}},
    };
    AddModels({1.0});
    for (const Case& c : cases) {
        // The group is refilled for each case, so it always holds 7 samples of model 0 with that
        // case's own order.
        FillGroup(*obj->groups[0], 7, 0, 0, c.order);
        // The arguments follow the other tests: placeholders off, placeholder index 0, the limit,
        // the fraction, and a stored count of -1.
        obj->StoreDisplayOptions(false, 0, c.limit, c.fraction, -1);
        EXPECT_EQ(ShownIndices(), c.shown) << c.name;
    }
}

TEST_F(DisplayStateTest, HiddenGroupsDeletedSamplesAndUnknownModelsAreNotDrawn) {
    AddModels({1.0});
    obj->AddGroup();
    FillGroup(*obj->groups[0], 4, 0, 0, Identity(4));
    FillGroup(*obj->groups[1], 3, 1, 0, Identity(3));
    obj->groups[1]->samples[1].model = 5;   // no such record
    obj->groups[1]->samples[2].model = -1;  // carried when its model was lost
    // Group 0 draws samples 0..3. Group 1 draws only sample 0 (x 0, y 100), because samples 1 and
    // 2 name models 5 and -1, and neither is a record index.
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 3, 0}));

    obj->groups[1]->visible = false;
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 3}));

    // Keep bits count only while a deletion is pending.
    obj->deletion.keepBits[obj->groups[0].id] = {true, false, true, false};
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 3}));
    obj->deletion.deletionPending = true;
    // Once a deletion is pending, the false bits at samples 1 and 3 take effect, leaving 0 and 2.
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 2}));
}

TEST_F(DisplayStateTest, InstanceTransformsScaleThenPlaceBySampleThenByNode) {
    // The footprints are 4 and 2.5; BuildMesh makes the placeholder shapes that the placeholder
    // cases draw with.
    AddModels({4.0, 2.5});
    obj->BuildMesh(0);
    FillGroup(*obj->groups[0], 2, 0, 0, Identity(2));
    // Sample 0: turned a quarter about Z, scaled 2, at (3, 4, 5). Sample 1
    // uses model 1 at (1, 0, 0) unturned.
    DistributionLibrary::Sample& turned = obj->groups[0]->samples[0];
    // Rows 0 to 2 make a quarter turn about Z with scale 2, so model x maps to (0, 2, 0).
    turned.transform.setRow(0, {0, 2, 0});
    turned.transform.setRow(1, {-2, 0, 0});
    turned.transform.setRow(2, {0, 0, 2});
    turned.transform.setRow(3, {3, 4, 5});
    obj->groups[0]->samples[1].transform.setRow(3, {1, 0, 0});
    obj->groups[0]->samples[1].model = 1;

    UpdateNodeContext nodeContext;
    Matrix44 world;
    MaxWorldMatrixToMatrix44(world, TransMatrix(Point3(10, 20, 30)));
    nodeContext.GetRenderNode().SetWorldMatrix(world);

    struct Case {
        std::string name;
        bool placeholders;
        int32_t index;
        // Where model point (1, 0, 0) of sample 0 and of sample 1 lands.
        Point3 first, second;
    };
    // Point (1, 0, 0) times sample 0 takes row 0 plus the translation: (0, 2, 0) + (3, 4, 5) = (3,
    // 6, 5). The node then adds (10, 20, 30), giving (13, 26, 35). With placeholders, row 0 is
    // first scaled by footprint 4 to (0, 8, 0), giving (13, 32, 35). Sample 1 gives (12, 20, 30),
    // or (13.5, 20, 30) when scaled by 2.5.
    const std::vector<Case> cases = {
        {"model meshes at their own size", false, 0, {13, 26, 35}, {12, 20, 30}},
        {"placeholders grown to each footprint", true, 0, {13, 32, 35}, {13.5f, 20, 30}},
        {"placeholder index -1 draws the models", true, -1, {13, 26, 35}, {12, 20, 30}},
    };
    for (const Case& c : cases) {
        obj->StoreDisplayOptions(c.placeholders, c.index, false, 1.0f, -1);
        RenderItemHandleArray items;
        ASSERT_TRUE(obj->UpdateInstanceRenderItems(UpdateDisplayContext(), nodeContext, items))
            << c.name;
        std::vector<Matrix3> first, second;
        // Decided by the object, not the case, because placeholder index -1 turns placeholders off
        // even when they are requested.
        if (obj->UsesPlaceholders()) {
            // Both models share the box's items: one instanced item per model.
            const auto instanced = items.ItemsOfKind(RenderItemRecord::Instanced);
            ASSERT_EQ(instanced.size(), 2u) << c.name;
            // Both items draw box shape 0, one per model, each with its own instances.
            EXPECT_EQ(instanced[0]->source, &obj->display.placeholderShapes[0]) << c.name;
            first = *instanced[0]->instances;
            second = *instanced[1]->instances;
        } else {
            first = DrawnFor(items, &obj->models.records[0].mesh);
            second = DrawnFor(items, &obj->models.records[1].mesh);
        }
        ASSERT_EQ(first.size(), 1u) << c.name;
        ASSERT_EQ(second.size(), 1u) << c.name;
        // Zero flags are expected on every drawn instance transform.
        EXPECT_EQ(first[0].flags, 0u) << c.name;
        const Point3 a = Point3(1, 0, 0) * first[0];
        const Point3 b = Point3(1, 0, 0) * second[0];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[k], c.first[k], 1e-5f) << c.name << " axis " << k;
            EXPECT_NEAR(b[k], c.second[k], 1e-5f) << c.name << " axis " << k;
        }
    }

    // A box corner lies on the unit sphere, so it lands 2.5 from the sample.
    obj->StoreDisplayOptions(true, 0, false, 1.0f, -1);
    RenderItemHandleArray items;
    UpdateNodeContext plain;
    obj->UpdateInstanceRenderItems(UpdateDisplayContext(), plain, items);
    // Item 1 belongs to model 1, whose footprint is 2.5 and whose sample stands at (1, 0, 0). The
    // expectation takes the default node context as adding no placement of its own.
    const Matrix3 tm = *items.ItemsOfKind(RenderItemRecord::Instanced)[1]->instances->begin();
    const Point3 corner = obj->display.placeholderShapes[0].getVert(6) * tm;
    EXPECT_NEAR((corner - Point3(1, 0, 0)).Length(), 2.5f, 1e-5f);
}

TEST_F(DisplayStateTest, AModelWithoutAFootprintKeepsPlaceholdersAtUnitSize) {
    AddModels({3.0, 3.0});
    // Model 1 loses its footprint, so its sample has no radius to grow to even though its record
    // remains.
    obj->models.footprints.resize(1);
    obj->BuildMesh(0);
    FillGroup(*obj->groups[0], 1, 0, 1, Identity(1));
    // Placeholder index 1 selects the plane shape.
    obj->StoreDisplayOptions(true, 1, false, 1.0f, -1);
    RenderItemHandleArray items;
    UpdateNodeContext nodeContext;
    ASSERT_TRUE(obj->UpdateInstanceRenderItems(UpdateDisplayContext(), nodeContext, items));
    const auto instanced = items.ItemsOfKind(RenderItemRecord::Instanced);
    ASSERT_EQ(instanced.size(), 1u);
    EXPECT_EQ(instanced[0]->source, &obj->display.placeholderShapes[1]);
    // Row 0 stays (1, 0, 0): the scale falls back to 1 instead of the record radius of 3.
    EXPECT_EQ(instanced[0]->instances->at(0).GetRow(0), Point3(1, 0, 0));
}

TEST_F(DisplayStateTest, EdgeOverlaysAreDecoratedPerSampleAndEveryListIsReleased) {
    AddModels({1.0, 1.0, 1.0});
    FillGroup(*obj->groups[0], 3, 0, 0, Identity(3));
    // Sample 2 uses model 2, which leaves model 1 without any sample.
    obj->groups[0]->samples[2].model = 2;
    UpdateDisplayContext edged;
    edged.SetShowEdges(true);
    UpdateNodeContext nodeContext;
    RenderItemHandleArray items;
    ASSERT_TRUE(obj->UpdateInstanceRenderItems(edged, nodeContext, items));

    // Model 0: two decorated overlays, then its instanced surface; model 1
    // has no sample; model 2: one overlay, then its surface.
    ASSERT_EQ(items.GetNumberOfRenderItems(), 5u);
    const RenderItemRecord::Kind expected[5] = {
        RenderItemRecord::Decorated, RenderItemRecord::Decorated, RenderItemRecord::Instanced,
        RenderItemRecord::Decorated, RenderItemRecord::Instanced};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(items.GetRenderItem(i).Record()->kind, expected[i]) << "item " << i;
    // The second overlay carries sample 1's placement, x = 1, so overlays are made per sample
    // rather than per model.
    EXPECT_EQ(items.GetRenderItem(1).Record()->absoluteMatrix.m[3][0], 1.0f);
    EXPECT_EQ(items.GetRenderItem(3).Record()->source, &obj->models.records[2].mesh);
    // Three lists are released, as many as there are model records here, while instance data is
    // made only twice, for the two models that have samples.
    EXPECT_EQ(GetRenderItemCounts().listsReleased, 3);
    EXPECT_EQ(GetRenderItemCounts().instanceDataMade, 2);

    // A node that hides edges gets no overlays.
    nodeContext.GetRenderNode().SetEdgesHidden(true);
    RenderItemHandleArray plain;
    obj->UpdateInstanceRenderItems(edged, nodeContext, plain);
    EXPECT_TRUE(plain.ItemsOfKind(RenderItemRecord::Decorated).empty());
}

TEST_F(DisplayStateTest, AMeshThatCannotMakeItemsFailsTheUpdateWithNothingAdded) {
    for (auto failure : {Mesh::DisplayFailure::NoInterface, Mesh::DisplayFailure::ItemsFail}) {
        // Records and footprints are cleared so that each pass starts from three new models.
        obj->models.records.clear();
        obj->models.footprints.clear();
        AddModels({1.0, 1.0, 1.0});
        obj->models.records[2].mesh.SetDisplayFailure(failure);
        FillGroup(*obj->groups[0], 3, 0, 0, Identity(3));
        // The counters are reset for each pass, so the release count below belongs to this pass
        // alone.
        ResetRenderItemCounts();
        RenderItemHandleArray items;
        UpdateNodeContext nodeContext;
        EXPECT_FALSE(obj->UpdateInstanceRenderItems(UpdateDisplayContext(), nodeContext, items));
        EXPECT_EQ(items.GetNumberOfRenderItems(), 0u);
        // Models 0 and 1 made their lists before model 2 failed; both lists are released and no
        // item is left behind, so the update adds all of its items or none.
        EXPECT_EQ(GetRenderItemCounts().listsReleased, 2) << "the two lists made were released";
        // Preparing passes over it.
        EXPECT_TRUE(obj->PrepareModelDisplay(UpdateDisplayContext(), false));
    }
}

TEST_F(DisplayStateTest, BuildMeshMakesTheTwoPlaceholderShapesOnceHoweverOftenItRuns) {
    HookRecorder hooks;
    // Before any build the validity interval is empty; after BuildMesh it is FOREVER.
    EXPECT_TRUE(obj->ivalid.Empty());
    obj->BuildMesh(0);
    obj->BuildMesh(0);
    EXPECT_EQ(obj->ivalid, FOREVER);
    EXPECT_EQ(obj->display.placeholderNames, (std::vector<std::wstring>{L"Box", L"Plane"}));
    ASSERT_EQ(obj->display.placeholderShapes.size(), 2u);
    EXPECT_EQ(obj->display.placeholderIndex, 0);
    // The hook is recorded twice, once for each BuildMesh call, while the shape list stays at two
    // entries.
    EXPECT_EQ(hooks.Count("EnableTargetButton"), 2);

    const Mesh& box = obj->display.placeholderShapes[0];
    ASSERT_EQ(box.getNumVerts(), 8);
    ASSERT_EQ(box.getNumFaces(), 12);
    // Every box corner lies at distance 1, so a corner with equal components has x = 1/sqrt(3),
    // which is 0.57735026 as a float.
    for (int v = 0; v < 8; ++v) EXPECT_NEAR(box.getVert(v).Length(), 1.0f, 1e-6f) << v;
    EXPECT_EQ(box.getVert(6).x, 0.57735026f);
    EXPECT_EQ(box.getFace(4).v[2], 6u);
    const Mesh& plane = obj->display.placeholderShapes[1];
    ASSERT_EQ(plane.getNumFaces(), 2);
    EXPECT_EQ(plane.getFace(1).getSmGroup(), 1u);
    EXPECT_EQ(plane.getVert(2).x, 0.70710677f);
    // Plane vertex 2 has x = 1/sqrt(2), and its z is one hundredth of that, computed in double and
    // then cast, as the display is expected to store it.
    EXPECT_EQ(plane.getVert(2).z, static_cast<float>(0.70710677f * 0.01));
    // Each triangle of both shapes shows edges 0 and 1 and hides edge 2.
    for (const Mesh* m : {&box, &plane})
        for (int f = 0; f < m->getNumFaces(); ++f) {
            EXPECT_EQ(m->getFace(f).getEdgeVis(0) + m->getFace(f).getEdgeVis(1), 2);
            EXPECT_EQ(m->getFace(f).getEdgeVis(2), 0);
        }

    // The first display of a new object builds them.
    Tessmoor* fresh = new Tessmoor(false);
    // BuildMesh was never called on fresh, so this call must make the shapes itself; fresh has no
    // node, and the test deletes it directly.
    fresh->PrepareModelDisplay(UpdateDisplayContext(), false);
    EXPECT_EQ(fresh->display.placeholderShapes.size(), 2u);
    fresh->DeleteThis();
}

TEST_F(DisplayStateTest, TheIconSquareAndTheBoxesThatHoldIt) {
    obj->SetIconSize(10.0f);
    const Mesh& icon = obj->display.iconMesh;
    ASSERT_EQ(icon.getNumVerts(), 4);
    // Icon size 10 gives a square of ±5 lifted to z 0.1.
    EXPECT_EQ(icon.getVert(0), Point3(-5, -5, 0.1f));
    EXPECT_EQ(icon.getVert(2), Point3(5, 5, 0.1f));
    EXPECT_EQ(icon.getFace(1).getSmGroup(), 1u);

    Box3 local;
    // The box with the icon flattens the icon to ±0.001 in z rather than its 0.1 height.
    obj->GetLocalBoxWithIcon(0, node, nullptr, local);
    EXPECT_EQ(local.pmin, Point3(-5, -5, -0.001f));
    EXPECT_EQ(local.pmax, Point3(5, 5, 0.001f));
    Box3 content;
    obj->GetLocalBoundBox(0, node, nullptr, content);
    // With no content, the plain bound box sits at the origin.
    EXPECT_EQ(content.pmin, Point3());
    obj->display.contentBox = Box3(Point3(-1, -2, -3), Point3(20, 2, 3));
    // The deform box returns contentBox exactly as it was set.
    obj->GetDeformBBox(0, content);
    EXPECT_EQ(content.pmax, Point3(20, 2, 3));

    // An object offset of +(0, 0, 7) puts the icon at -7 in object space; the
    // world box is the node's, moved by (100, 0, 0) and turned a quarter
    // about Z at the current time.
    node->SetObjOffsetPos(Point3(0, 0, 7));
    // The icon moves to z -7 ± 0.001, giving -7.001. The maximum joins the content's (20, 2, 3)
    // with the icon's y of 5, giving (20, 5, 3).
    obj->GetLocalBoxWithIcon(0, node, nullptr, local);
    EXPECT_EQ(local.pmin, Point3(-5, -5, -7.001f));
    EXPECT_EQ(local.pmax, Point3(20, 5, 3));
    Matrix3 tm;
    QFromAngAxis(static_cast<float>(M_PI / 2), Point3(0, 0, 1)).MakeMatrix(tm);
    tm.SetTrans(Point3(100, 0, 0));
    node->SetNodeTM(0, tm);
    Box3 world;
    // The content, moved up by the offset, spans z 4..10. The quarter turn maps x -1..20, y -2..2
    // to y -1..20, x -2..2, and the move to x 98..102. The icon at the node spans x 95..105, y
    // -5..5. Their union is (95, -5, -0.001)..(105, 20, 10). The node transform was set at time 0
    // and is read at time 5.
    obj->GetWorldBoundBox(5, node, nullptr, world);
    const Point3 lo(95, -5, -0.001f), hi(105, 20, 10);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(world.pmin[k], lo[k], 1e-4f) << k;
        EXPECT_NEAR(world.pmax[k], hi[k], 1e-4f) << k;
    }
}

TEST_F(DisplayStateTest, OnlyTheIconIsHitAndNeverThroughADeadViewOrWhileBusy) {
    obj->SetIconSize(10.0f);
    AddModels({1.0});
    FillGroup(*obj->groups[0], 1, 0, 0, Identity(1));
    // Top view, 0.1 world units per pixel, looking at the world origin; the
    // node stands at (20, 0, 0): the icon covers pixels 470..570 by 190..290.
    ViewExp view;
    view.SetOrthographic(CameraLookAt(Point3(0, 0, 50), Point3(0, 0, 0), Point3(0, 1, 0)), 64.0f);
    view.SetSize(640, 480);
    node->SetNodeTM(0, TransMatrix(Point3(20, 0, 0)));
    // An object offset does not move the icon.
    node->SetObjOffsetPos(Point3(-30, 0, 0));

    struct Case {
        std::string name;
        IPoint2 point;
        int hit;
    };
    // 573 is 3 pixels past the icon edge at 570 and hits; 576 is 6 pixels past and misses. Pixel
    // 220 is world x -10, the node's 20 plus the offset of -30, where samples would be drawn; it
    // misses because only the icon counts.
    const std::vector<Case> cases = {
        {"on the icon", {520, 240}, 1},
        {"within the pick distance", {573, 240}, 1},
        {"beyond it", {576, 240}, 0},
        {"on the samples' side of the offset", {220, 240}, 0},
    };
    for (Case c : cases)
        EXPECT_EQ(obj->HitTest(0, node, POINT_RGN, TRUE, 0, &c.point, &view), c.hit) << c.name;

    IPoint2 onIcon(520, 240);
    obj->generation.busy = true;
    // While busy, a hit test returns 0 and raises no assertion report, as the next check confirms.
    EXPECT_EQ(obj->HitTest(0, node, POINT_RGN, TRUE, 0, &onIcon, &view), 0);
    obj->generation.busy = false;
    EXPECT_TRUE(HostApp::AssertionReports().empty());
    // A null view and then an invalidated view each return 0 and each raise one report.
    EXPECT_EQ(obj->HitTest(0, node, POINT_RGN, TRUE, 0, &onIcon, nullptr), 0);
    view.Invalidate();
    EXPECT_EQ(obj->HitTest(0, node, POINT_RGN, TRUE, 0, &onIcon, &view), 0);
    EXPECT_EQ(HostApp::AssertionReports(),
              (std::vector<std::wstring>{L"Invalid viewport!", L"Invalid viewport!"}));
}

TEST_F(DisplayStateTest, TheLegacyOutlineDrawsEachValidSegmentInTheWireColour) {
    ViewportShape& shape = PluginConfig::Get().viewportShape;
    shape.vertices = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)};
    // Segments that use index 3 or -1 name no vertex, so only {0, 1} and {1, 2} are drawn.
    shape.segments = {{0, 1}, {1, 3}, {-1, 2}, {1, 2}};
    // Icon size 4 scales the unit vertices, so (1, 0, 0) is drawn at (4, 0, 0).
    obj->SetIconSize(4.0f);
    node->SetWireColor(RGB(255, 0, 51));
    node->SetObjOffsetPos(Point3(0, 0, 5));
    ViewExp view;
    // The host draws the object in its object space.
    view.getGW()->setTransform(TransMatrix(Point3(0, 0, 5)));
    EXPECT_EQ(obj->Display(0, node, &view, 0), 0);

    const auto& drawn = view.getGW()->DrawnPolylines();
    ASSERT_EQ(drawn.size(), 2u) << "segments naming missing vertices are not drawn";
    EXPECT_EQ(drawn[0].points, (std::vector<Point3>{Point3(0, 0, 0), Point3(4, 0, 0)}));
    EXPECT_EQ(drawn[1].points, (std::vector<Point3>{Point3(4, 0, 0), Point3(0, 4, 0)}));
    // Each colour byte is divided by 255: 255 gives 1 and 51 gives 0.2.
    EXPECT_EQ(drawn[0].colour, Point3(1, 0, 0.2f));
    EXPECT_FALSE(drawn[0].closed);
}

TEST_F(DisplayStateTest, SetDisplayOptionsRefreshesOnlyOnAChange) {
    const int redraws = HostApp::RedrawCount();
    // A new object's first call counts as a change and causes one redraw.
    EXPECT_TRUE(obj->SetDisplayOptions(false, 0, false, 1.0f)) << "a new object's first setting";
    EXPECT_EQ(HostApp::RedrawCount(), redraws + 1);
    // The same values again cause no change and no redraw.
    EXPECT_FALSE(obj->SetDisplayOptions(false, 0, false, 1.0f));
    EXPECT_EQ(HostApp::RedrawCount(), redraws + 1);
    EXPECT_TRUE(obj->SetDisplayOptions(true, 0, false, 1.0f));
    EXPECT_TRUE(obj->SetDisplayOptions(true, 0, true, 0.25f));
    EXPECT_EQ(obj->display.displayFraction, 0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never compares equal to itself, so setting the same NaN twice counts as a change both
    // times.
    EXPECT_TRUE(obj->SetDisplayOptions(true, 0, true, nan));
    EXPECT_TRUE(obj->SetDisplayOptions(true, 0, true, nan));
    obj->StoreDisplayOptions(true, 1, true, 0.5f, 1000);
    // The stored count of 1000 differs from the one this call would store; afterwards the count is
    // -1.
    EXPECT_TRUE(obj->SetDisplayOptions(true, 1, true, 0.5f)) << "a stored count of 1000 differs";
    EXPECT_EQ(obj->display.displayCount, -1);
}

TEST_F(DisplayStateTest, AnimatedModelsAreReadAgainAtEachNewDisplayTime) {
    TriObject* shapes[2] = {CreateNewTriObject(), CreateNewTriObject()};
    INode* modelNodes[2];
    for (int i = 0; i < 2; ++i) {
        shapes[i]->mesh = Triangle(1.0f + i);
        // Material 9 is set so the test can see it replaced by each model's own index when the
        // model is read.
        shapes[i]->mesh.getFace(0).setMatID(9);
        modelNodes[i] = core->CreateObjectNode(shapes[i]);
        modelNodes[i]->SetAnimated(TRUE);
        obj->models.records.emplace_back();
        obj->models.footprints.emplace_back();
        obj->SetModelNode(i, modelNodes[i]);
    }
    // The single sample uses model 1, so only one instanced item is expected even though both
    // models are read.
    FillGroup(*obj->groups[0], 1, 0, 1, Identity(1));
    UpdateDisplayContext at5;
    at5.SetDisplayTime(5);
    UpdateNodeContext nodeContext;
    UpdateViewContext viewContext;
    RenderItemHandleArray items;

    // At a new time the per-node update leaves the work to the per-view one.
    EXPECT_FALSE(obj->UpdatePerNodeItems(at5, nodeContext, items));
    obj->generation.busy = true;
    // A busy object refuses the per-view update, so nothing is read or added yet.
    EXPECT_FALSE(obj->UpdatePerViewItems(at5, nodeContext, viewContext, items));
    obj->generation.busy = false;
    EXPECT_EQ(items.GetNumberOfRenderItems(), 0u);

    // Now the per-view update reads both animated models at time 5 and records that time.
    EXPECT_TRUE(obj->UpdatePerViewItems(at5, nodeContext, viewContext, items));
    EXPECT_EQ(obj->display.lastDisplayTime, 5);
    for (int i = 0; i < 2; ++i) {
        const Mesh& read = obj->models.records[static_cast<size_t>(i)].mesh;
        ASSERT_EQ(read.getNumFaces(), 1) << i;
        EXPECT_EQ(read.getVert(1).x, 1.0f + i) << i;
        EXPECT_EQ(read.getFace(0).getMatID(), i) << "each model shows its own sub-material";
        EXPECT_EQ(read.DisplayPreparations(), 1) << i;
    }
    EXPECT_EQ(items.ItemsOfKind(RenderItemRecord::Instanced).size(), 1u);

    // The same time again: nothing per view, the per-node update draws.
    RenderItemHandleArray again;
    // At the same time again, the per-view update does nothing and the per-node update draws from
    // what was read.
    EXPECT_FALSE(obj->UpdatePerViewItems(at5, nodeContext, viewContext, again));
    EXPECT_TRUE(obj->UpdatePerNodeItems(at5, nodeContext, again));
    EXPECT_EQ(again.ItemsOfKind(RenderItemRecord::Instanced).size(), 1u);

    // Unanimated models are never read again per view.
    for (INode* n : modelNodes) n->SetAnimated(FALSE);
    UpdateDisplayContext at9;
    at9.SetDisplayTime(9);
    // With no model animated, a new time triggers no per-view read; PrepareDisplay still succeeds
    // and the recorded time stays at 5.
    EXPECT_FALSE(obj->UpdatePerViewItems(at9, nodeContext, viewContext, again));
    EXPECT_TRUE(obj->PrepareDisplay(at9));
    EXPECT_EQ(obj->display.lastDisplayTime, 5);
}

TEST_F(DisplayStateTest, TheInstancingNodesAreTheObjectsNodeAndItsInstances) {
    INode* instance = core->CreateObjectNode(obj);
    INodeTab nodes;
    // The object's node comes first, then the instance, in creation order.
    obj->GetInstancingNodes(nodes);
    ASSERT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes[0], node);
    EXPECT_EQ(nodes[1], instance);

    Tessmoor* unshown = new Tessmoor(false);
    // The tab held two nodes, and after this call it holds none, so the call replaces the tab's
    // contents rather than appending to it.
    unshown->GetInstancingNodes(nodes);
    EXPECT_EQ(nodes.Count(), 0);
    unshown->DeleteThis();
    EXPECT_EQ(obj->GetObjectDisplayRequirement(), 3u);
}

namespace {

// What the display drew for each model before its transforms were kept: the
// visible groups in order, each group's shown entries in display order, each
// entry's sample when it names one, of a model the object has, kept; its
// transform the scale, the sample, then the node, each 4x4 product in float.
std::vector<std::vector<Matrix3>> DrawnBefore(const Tessmoor& obj, const Matrix44& world) {
    const bool placeholders = obj.UsesPlaceholders();
    const size_t models = obj.models.records.size();
    std::vector<std::vector<Matrix3>> drawn(models);
    // Groups are walked in stored order, so each model's list holds group 0's entries first, then
    // later groups'.
    for (const GroupEntry& entry : obj.groups) {
        const Group& group = *entry;
        if (!group.visible) continue;
        // The reference uses the object's own ShownSampleCount, so it shares the fraction rule
        // that the first test pins down.
        const int32_t count = obj.ShownSampleCount(group);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t j = group.displayOrder[static_cast<size_t>(k)];
            // Order entries outside the samples are skipped, and a repeated entry is drawn once
            // for each time it appears.
            if (j < 0 || static_cast<size_t>(j) >= group.samples.size()) continue;
            const DistributionLibrary::Sample& sample = group.samples[static_cast<size_t>(j)];
            if (sample.model < 0 || static_cast<size_t>(sample.model) >= models) continue;
            // Samples cleared by the keep bits of a pending deletion are left out.
            if (!obj.IsSamplePresent(entry.id, static_cast<size_t>(j))) continue;
            const size_t n = static_cast<size_t>(sample.model);
            // The footprint radius is used only when placeholders are drawn and the model has a
            // footprint, matching the test where a model without one stays at unit size.
            const float scale = placeholders && n < obj.models.footprints.size()
                                    ? static_cast<float>(obj.models.footprints[n].outerRadius)
                                    : 1.0f;
            Matrix44 placed;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 3; ++c)
                    placed.m[r][c] =
                        static_cast<float>(sample.transform.m[r][c]) * (r < 3 ? scale : 1.0f);
                placed.m[r][3] = r < 3 ? 0.0f : 1.0f;
            }
            Matrix44 product;
            // Row vectors mean the placed sample is applied first and the node's world matrix
            // second.
            Matrix44::Multiply(product, placed, world);
            Matrix3 tm;
            Matrix44ToMaxWorldMatrix(tm, product);
            drawn[n].push_back(tm);
        }
    }
    return drawn;
}

// Exact float comparison, flags included, so kept transforms must be the very same products, not
// merely close ones.
bool SameMatrices(const std::vector<Matrix3>& a, const std::vector<Matrix3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (a[i].m[r][c] != b[i].m[r][c] || a[i].flags != b[i].flags) return false;
    return true;
}

}  // namespace

// Transforms kept from one update to the next draw exactly what building
// them afresh drew, for every display fraction, and are built again whenever
// the samples, the keep bits, the options or the node change.
TEST_F(DisplayStateTest, KeptTransformsDrawWhatBuildingThemAfreshDrew) {
    AddModels({0.5, 1.5, 2.5});
    obj->BuildMesh(0);
    obj->AddGroup();
    obj->AddGroup();
    // The fixed seed makes every run draw the same samples and order.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (size_t g = 0; g < 3; ++g) {
        Group& group = *obj->groups[g];
        for (int j = 0; j < 1500; ++j) {
            DistributionLibrary::Sample s;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) s.transform.m[r][c] = unit(random);
            // x and y spread over ±500, so the deletion planes at 0 and -200 both cut through the
            // samples.
            s.transform.setRow(3, {500 * unit(random), 500 * unit(random), unit(random)});
            // Every fiftieth sample names a model the object does not have.
            s.model = j % 50 == 49 ? 3 : static_cast<int32_t>(random() % 3);
            group.samples.push_back(s);
        }
        group.displayOrder.resize(group.samples.size());
        std::iota(group.displayOrder.begin(), group.displayOrder.end(), 0);
        std::shuffle(group.displayOrder.begin(), group.displayOrder.end(), random);
    }
    obj->groups[1]->displayOrder[7] = 99999;  // names no sample
    // Named twice, as a damaged order from a file may: drawn twice.
    obj->groups[1]->displayOrder[8] = obj->groups[1]->displayOrder[3];
    // Group 2 starts hidden and is shown near the end.
    obj->groups[2]->visible = false;

    UpdateNodeContext nodeContext;
    Matrix44 world;
    Matrix3 turned;
    turned.SetRow(0, Point3(0.8f, 0.6f, 0));
    turned.SetRow(1, Point3(-0.6f, 0.8f, 0));
    turned.SetTrans(Point3(10, -20, 5));
    MaxWorldMatrixToMatrix44(world, turned);
    nodeContext.GetRenderNode().SetWorldMatrix(world);
    auto check = [&](const std::string& name) {
        // The expectation is computed once, since nothing changes the object between its two
        // passes.
        const auto expected = DrawnBefore(*obj, world);
        // Pass 0 may build transforms afresh; pass 1 must reuse them and still draw the same.
        for (int pass = 0; pass < 2; ++pass) {
            const int64_t made = GetRenderItemCounts().instanceDataMade;
            RenderItemHandleArray items;
            ASSERT_TRUE(obj->UpdateInstanceRenderItems(UpdateDisplayContext(), nodeContext, items))
                << name;
            const auto instanced = items.ItemsOfKind(RenderItemRecord::Instanced);
            size_t next = 0;
            // Instanced items are expected in model order, one for each model that has something
            // to draw; next walks through them.
            for (size_t n = 0; n < expected.size(); ++n) {
                if (expected[n].empty()) continue;
                ASSERT_LT(next, instanced.size()) << name << ", model " << n;
                EXPECT_TRUE(SameMatrices(*instanced[next++]->instances, expected[n]))
                    << name << ", model " << n << (pass ? ", kept" : ", built");
            }
            // Checks that no instanced item is left over beyond those expected.
            EXPECT_EQ(next, instanced.size()) << name;
            if (pass == 1) {
                EXPECT_EQ(GetRenderItemCounts().instanceDataMade, made)
                    << name << ": nothing changed, nothing is built again";
            }
        }
    };

    // The fractions cover 0, values just above 0 and just below 1, and fractions whose products
    // with 1500 are not whole numbers.
    const float fractions[] = {0.0f, 0.001f, 0.1f, 0.25f, 1.0f / 3.0f, 0.5f, 0.75f, 0.999f, 1.0f};
    for (const bool placeholders : {false, true})
        for (const float fraction : fractions) {
            obj->StoreDisplayOptions(placeholders, 0, true, fraction, -1);
            check((placeholders ? "placeholders at " : "models at ") + std::to_string(fraction));
        }
    obj->StoreDisplayOptions(false, 0, false, 0.5f, -1);
    check("no limit");

    // The area tool deletes what lies left of x = 0, then one step is undone.
    obj->BeginSampleDeletion();
    SelectionVolume left;
    // Each plane is given as a point and a normal; the three far planes at 1e6 make the volume
    // wide enough to hold every sample on its side of the first plane.
    left.planes = {{Point3(0, 0, 0), Point3(-1, 0, 0)},
                   {Point3(0, -1e6f, 0), Point3(0, 1, 0)},
                   {Point3(0, 0, -1e6f), Point3(0, 0, 1)},
                   {Point3(0, 0, 1e6f), Point3(0, 0, -1)}};
    ASSERT_TRUE(obj->DeleteSamplesInVolume(left));
    // Fewer than 1000 of group 0's 1500 samples remain.
    ASSERT_LT(obj->CountGroupSamples(0), 1000) << "about half of the group is deleted";
    check("deleted left of 0");
    // Moving the plane makes a second deletion step.
    left.planes[0].point = Point3(-200, 0, 0);
    ASSERT_TRUE(obj->DeleteSamplesInVolume(left));
    check("deleted left of -200 too");
    // Undoing that step returns to the state after the first deletion.
    ASSERT_TRUE(obj->UndoLastDeletion());
    check("one step undone");
    ASSERT_TRUE(obj->CommitDeletions());
    check("committed");

    obj->groups[2]->visible = true;
    check("the hidden group shown");
    // Rescaling changes the samples, so kept transforms must be rebuilt.
    obj->RescaleWorldUnits(2.0f);
    check("rescaled");
    // Only the node moves, which alone must cause a rebuild.
    MaxWorldMatrixToMatrix44(world, TransMatrix(Point3(1, 2, 3)));
    nodeContext.GetRenderNode().SetWorldMatrix(world);
    check("the node moved");
    obj->models.footprints[1].outerRadius = 4.0;
    // Model 1's footprint grows to 4 while placeholders are on, so its scale changes.
    obj->StoreDisplayOptions(true, 1, false, 1.0f, -1);
    check("a footprint grew");
    // Removing group 0 changes which group each entry belongs to, and the kept transforms must
    // follow.
    obj->groups.erase(obj->groups.begin());
    check("a group removed");
}
