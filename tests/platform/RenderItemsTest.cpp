/*
 * Checks that a mesh's display interface emits surface and edge render items as the display and
 * node settings ask, and that empty meshes, injected failures and preparation counts behave as
 * expected. It also covers instancing and decorating of those items, counting of released item
 * lists, Matrix44 products and conversion, and hit testing of a square mesh through a view's
 * GraphicsWindow. Each render test builds a square mesh from the fixtures and fetches its
 * IMeshDisplay2. It fills a GenerateMeshRenderItemsContext from an UpdateDisplayContext, trims it
 * by the node, then calls GetRenderItems. The counters read by GetRenderItemCounts persist between
 * calls, so tests reset them before measuring.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelShapes.h"
#include "host_sdk.h"

using namespace MaxSDK::Graphics;

namespace {

// Callers dereference the result directly, so this is used only on meshes expected to expose the
// interface; the NoInterface case queries GetInterface itself.
IMeshDisplay2* DisplayOf(Mesh& mesh) {
    return static_cast<IMeshDisplay2*>(mesh.GetInterface(IMESH_DISPLAY2_INTERFACE_ID()));
}

}  // namespace

TEST(RenderItemsTest, AMeshMakesItsSurfaceAndItsEdgesOnlyWhereTheDisplayAndNodeWantThem) {
    // showEdges is the display's setting and nodeHidesEdges the node's; surfaces and edges are the
    // expected counts of each item kind.
    struct Case {
        std::string name;
        bool showEdges;
        bool nodeHidesEdges;
        size_t surfaces, edges;
    };
    const std::vector<Case> cases = {
        {"shaded", false, false, 1, 0},
        {"edged faces", true, false, 1, 1},
        {"edged faces on a node hiding edges", true, true, 1, 0},
    };
    for (const Case& c : cases) {
        Mesh mesh = fixtures::makeSquareMesh(1);
        UpdateDisplayContext display;
        display.SetShowEdges(c.showEdges);
        UpdateNodeContext node;
        node.GetRenderNode().SetEdgesHidden(c.nodeHidesEdges);
        GenerateMeshRenderItemsContext generate;
        // The descriptions come from the display first and the node then removes what it hides, so
        // the third case shows edges in the display yet expects zero edge items.
        generate.GenerateDefaultContext(display);
        generate.RemoveInvisibleMeshElementDescriptions(node.GetRenderNode());
        RenderItemHandleArray items;
        // ASSERT inside the loop ends the whole test at the first failing case; the case name
        // tells which one.
        ASSERT_TRUE(DisplayOf(mesh)->GetRenderItems(generate, node, items)) << c.name;
        EXPECT_EQ(items.ItemsOfKind(RenderItemRecord::MeshSurface).size(), c.surfaces) << c.name;
        EXPECT_EQ(items.ItemsOfKind(RenderItemRecord::MeshEdges).size(), c.edges) << c.name;
        for (size_t i = 0; i < items.GetNumberOfRenderItems(); ++i) {
            const RenderItemHandle item = items.GetRenderItem(i);
            EXPECT_EQ(item.Record()->source, &mesh) << c.name;
            // Edge items belong to the wireframe group and every other kind to the shaded group.
            EXPECT_EQ(item.GetVisibilityGroup(), item.Record()->kind == RenderItemRecord::MeshEdges
                                                     ? RenderItemVisible_Wireframe
                                                     : RenderItemVisible_Shaded)
                << c.name;
        }
    }
}

TEST(RenderItemsTest, EmptyMeshesMakeNoItemsAndInjectedFailuresShow) {
    GenerateMeshRenderItemsContext generate;
    generate.GenerateDefaultContext(UpdateDisplayContext());
    UpdateNodeContext node;
    RenderItemHandleArray items;

    Mesh empty;
    // An empty mesh is a success that adds nothing, not a failure.
    EXPECT_TRUE(DisplayOf(empty)->GetRenderItems(generate, node, items));
    EXPECT_EQ(items.GetNumberOfRenderItems(), 0u);

    Mesh failing = fixtures::makeSquareMesh(1);
    failing.SetDisplayFailure(Mesh::DisplayFailure::ItemsFail);
    // The array is still empty from the empty mesh, so only the return value is checked for the
    // injected failure.
    EXPECT_FALSE(DisplayOf(failing)->GetRenderItems(generate, node, items));
    failing.SetDisplayFailure(Mesh::DisplayFailure::NoInterface);
    // With NoInterface the query returns null, which is why DisplayOf is not used here.
    EXPECT_EQ(failing.GetInterface(IMESH_DISPLAY2_INTERFACE_ID()), nullptr);

    Mesh counted = fixtures::makeSquareMesh(1);
    // Repeated preparation is not collapsed: two calls count as two.
    DisplayOf(counted)->PrepareDisplay(generate);
    DisplayOf(counted)->PrepareDisplay(generate);
    EXPECT_EQ(counted.DisplayPreparations(), 2);
}

TEST(RenderItemsTest, InstanceItemsShareTheirTransformsAndEdgeOverlaysAreNotInstanced) {
    Mesh mesh = fixtures::makeSquareMesh(1);
    UpdateDisplayContext display;
    display.SetShowEdges(true);
    GenerateMeshRenderItemsContext generate;
    generate.GenerateDefaultContext(display);
    UpdateNodeContext node;
    RenderItemHandleArray items;
    // With edges shown and not hidden, index 0 must be the surface and index 1 the edges; the
    // instancing checks below rely on that order.
    DisplayOf(mesh)->GetRenderItems(generate, node, items);
    ASSERT_EQ(items.GetNumberOfRenderItems(), 2u);

    // The counts persist between calls, so they are reset to see only this test's instance data.
    ResetRenderItemCounts();
    // The invalid call adds nothing to the count: after the reset only the valid data below brings
    // instanceDataMade to 1.
    EXPECT_FALSE(GenerateInstanceData(nullptr, 0).IsValid());
    const std::vector<Matrix3> transforms = {TransMatrix(Point3(1, 0, 0)),
                                             ScaleMatrix(Point3(2, 2, 2))};
    const InstanceData data = GenerateInstanceData(transforms.data(), transforms.size());
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(GetRenderItemCounts().instanceDataMade, 1);

    const RenderItemHandle surface = GenerateInstanceRenderItem(items.GetRenderItem(0), data);
    ASSERT_TRUE(surface.IsValid());
    EXPECT_EQ(surface.Record()->kind, RenderItemRecord::Instanced);
    // The instanced item holds transforms equal to the two given, in order.
    EXPECT_EQ(*surface.Record()->instances, transforms);
    // Edge items cannot be instanced, and neither can an empty handle, even with valid data.
    EXPECT_FALSE(GenerateInstanceRenderItem(items.GetRenderItem(1), data).IsValid());
    EXPECT_FALSE(GenerateInstanceRenderItem(RenderItemHandle(), data).IsValid());

    RenderItemHandleDecorator decorator;
    // A decorator wraps the edge item and keeps its wireframe visibility group while storing the
    // absolute matrix set on it.
    ASSERT_TRUE(decorator.Initialize(items.GetRenderItem(1)));
    Matrix44 where;
    where.m[3][0] = 5;
    decorator.SetAbsoluteMatrix(where);
    EXPECT_EQ(decorator.Record()->kind, RenderItemRecord::Decorated);
    EXPECT_EQ(decorator.Record()->visibilityGroup, RenderItemVisible_Wireframe);
    EXPECT_EQ(decorator.Record()->absoluteMatrix, where);
    // Initializing from an empty handle fails.
    EXPECT_FALSE(RenderItemHandleDecorator().Initialize(RenderItemHandle()));
}

TEST(RenderItemsTest, ReleasingAListThatHeldItemsIsCounted) {
    ResetRenderItemCounts();
    // Clearing a list that never held an item is not counted; an empty handle is dropped on add,
    // so full ends up with exactly one item, and clearing it makes the single release.
    RenderItemHandleArray empty, full;
    empty.ClearAllRenderItems();
    full.AddRenderItem(RenderItemHandle());
    EXPECT_EQ(full.GetNumberOfRenderItems(), 0u) << "empty handles are not added";
    full.AddRenderItem(RenderItemHandle(std::make_shared<RenderItemRecord>()));
    full.ClearAllRenderItems();
    EXPECT_EQ(full.GetNumberOfRenderItems(), 0u);
    EXPECT_EQ(GetRenderItemCounts().listsReleased, 1);
}

TEST(RenderItemsTest, Matrix44ProductsApplyTheLeftOperandFirstAndConvertBack) {
    Matrix44 scale, move, product;
    scale.MakeScale(2);
    MaxWorldMatrixToMatrix44(move, TransMatrix(Point3(1, 2, 3)));
    // The left operand applies first: (1,1,1) is scaled to (2,2,2) and then moved by (1,2,3) to
    // (3,4,5).
    Matrix44::Multiply(product, scale, move);
    Matrix3 back;
    back.IdentityMatrix();
    Matrix44ToMaxWorldMatrix(back, product);
    // Converting back gives flags 0, and the last column stays (0,0,0,1), as the checks on m[3][3]
    // and m[0][3] show.
    EXPECT_EQ(back.flags, 0u);
    EXPECT_EQ(Point3(1, 1, 1) * back, Point3(3, 4, 5));
    EXPECT_EQ(product.m[3][3], 1.0f);
    EXPECT_EQ(product.m[0][3], 0.0f);
}

TEST(MeshSelectTest, HitRegionsAgainstASquareSeenFromAbove) {
    // Orthographic top view, 0.1 world units per pixel: the square of half
    // size 1 covers pixels 310..330 by 230..250.
    ViewExp view;
    view.SetOrthographic(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)), 64.0f);
    view.SetSize(640, 480);
    Mesh square = fixtures::makeSquareMesh(1);
    struct Case {
        std::string name;
        int type;
        int crossing;
        std::vector<IPoint2> points;
        bool hit;
    };
    // With the pick distance of 4: 334 is 4 pixels past the edge at 330 and hits, while 335 is 5
    // past and misses. A crossing rectangle needs only overlap, even wholly inside a face; a
    // window (crossing FALSE) needs the whole square inside, so 325..400 misses and 300..340 by
    // 220..260 hits.
    const std::vector<Case> cases = {
        {"point inside", POINT_RGN, TRUE, {{320, 240}}, true},
        {"point within the pick distance", POINT_RGN, TRUE, {{334, 240}}, true},
        {"point beyond the pick distance", POINT_RGN, TRUE, {{335, 240}}, false},
        {"crossing rectangle over an edge", RECT_RGN, TRUE, {{325, 200}, {400, 245}}, true},
        {"crossing rectangle inside a face", RECT_RGN, TRUE, {{318, 238}, {322, 242}}, true},
        {"crossing rectangle beside it", RECT_RGN, TRUE, {{340, 200}, {400, 300}}, false},
        {"window over part of it", RECT_RGN, FALSE, {{325, 200}, {400, 245}}, false},
        {"window around it", RECT_RGN, FALSE, {{300, 220}, {340, 260}}, true},
    };
    for (const Case& c : cases) {
        GraphicsWindow* gw = view.getGW();
        // The identity transform leaves the mesh at its own coordinates in world space for every
        // case.
        gw->setTransform(Matrix3());
        std::vector<IPoint2> pts = c.points;
        // Point cases list one point; the copy is padded to two so two entries exist whichever
        // kind of region is made.
        if (pts.size() < 2) pts.push_back(pts[0]);
        HitRegion region;
        MakeHitRegion(region, c.type, c.crossing, 4, pts.data());
        // The hit code is cleared first so each case's select alone decides it, and it must agree
        // with select's return.
        gw->clearHitCode();
        EXPECT_EQ(square.select(gw, nullptr, &region) != 0, c.hit) << c.name;
        EXPECT_EQ(gw->checkHitCode() != 0, c.hit) << c.name;
    }
}

TEST(MeshSelectTest, TheWindowTransformPlacesTheMeshAndFacesBehindTheEyeAreMissed) {
    ViewExp view;
    // A perspective eye at z 10 looking at the origin: the centre ray runs down -Z through the
    // square at the origin.
    view.SetPerspective(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)), 1.0f);
    view.SetSize(640, 480);
    GraphicsWindow* gw = view.getGW();
    Mesh square = fixtures::makeSquareMesh(1);
    IPoint2 centre(320, 240);
    HitRegion region;
    MakeHitRegion(region, POINT_RGN, TRUE, 4, &centre);

    gw->setTransform(Matrix3());
    EXPECT_TRUE(square.select(gw, nullptr, &region));
    gw->setTransform(TransMatrix(Point3(5, 0, 0)));
    // Moved 5 along X, the square spans x 4..6 and the centre ray passes beside it.
    EXPECT_FALSE(square.select(gw, nullptr, &region));
    gw->setTransform(TransMatrix(Point3(0, 0, 20)));
    // Moved to z 20, the square lies behind the eye at z 10, which looks towards -Z.
    EXPECT_FALSE(square.select(gw, nullptr, &region)) << "behind the eye";
}
