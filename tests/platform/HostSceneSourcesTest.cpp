/*
 * Tests the host's scene-side sources: named selection sets, containers, mesh map channels, mesh
 * ray intersection and the default material's map slots. The fixture resets the scene both before
 * and after each test, so nodes created in one test never reach the next. Two helpers build named
 * mesh nodes and turn a node tab into its names in tab order, so a single vector comparison checks
 * both membership and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_app.h"
#include "host_sdk.h"

namespace {

// The node holds a fresh, empty triangle object and lives in the scene, so the fixture's
// ResetScene is what clears it.
INode* NewMeshNode(const wchar_t* name) {
    INode* node = GetCOREInterface()->CreateObjectNode(CreateNewTriObject());
    node->SetName(name);
    return node;
}

// Names are copied in tab order, so comparing with a literal vector fails on a wrong order as well
// as on a wrong member.
std::vector<std::wstring> Names(const INodeTab& nodes) {
    std::vector<std::wstring> names;
    for (int i = 0; i < nodes.Count(); ++i) names.emplace_back(nodes[i]->GetName());
    return names;
}

class HostSceneSourcesTest : public ::testing::Test {
protected:
    void SetUp() override { HostApp::ResetScene(); }
    void TearDown() override { HostApp::ResetScene(); }

    // The manager is looked up by interface ID on every call; the cast relies on that ID returning
    // this interface type.
    INamedSelectionSetManager* namedSets() {
        return static_cast<INamedSelectionSetManager*>(
            GetCOREInterface(IID_NAMED_SELECTION_SET_MANAGER()));
    }
    IContainerManager* containers() {
        return static_cast<IContainerManager*>(GetCOREInterface(IID_CONTAINER_MANAGER()));
    }
};

// The set lists B before A because that is the order the tab was filled, not the order the nodes
// were made; duplicate and empty names are refused, and index 1 has no name while only one set
// exists.
TEST_F(HostSceneSourcesTest, NamedSetsKeepOrderAndDropDeletedNodes) {
    INode* a = NewMeshNode(L"A");
    INode* b = NewMeshNode(L"B");
    INodeTab nodes;
    nodes.AppendNode(b);
    nodes.AppendNode(a);
    ASSERT_TRUE(namedSets()->AddNewNamedSelSet(nodes, L"Rocks"));
    EXPECT_FALSE(namedSets()->AddNewNamedSelSet(nodes, L"Rocks")) << "names are unique";
    EXPECT_FALSE(namedSets()->AddNewNamedSelSet(nodes, L"")) << "a set needs a name";
    ASSERT_EQ(namedSets()->GetNumNamedSelSets(), 1);
    EXPECT_STREQ(namedSets()->GetNamedSelSetName(0), L"Rocks");
    EXPECT_EQ(namedSets()->GetNamedSelSetName(1), nullptr);

    INodeTab listed;
    ASSERT_TRUE(namedSets()->GetNamedSelSetList(listed, 0));
    EXPECT_EQ(Names(listed), (std::vector<std::wstring>{L"B", L"A"}));

    // Deleting B while it is a member must drop it from the set, so the next listing returns only
    // A.
    GetCOREInterface()->DeleteNode(b, FALSE);
    ASSERT_TRUE(namedSets()->GetNamedSelSetList(listed, 0));
    EXPECT_EQ(Names(listed), (std::vector<std::wstring>{L"A"}));
    // Listing a missing set fails and leaves the output tab empty rather than holding the previous
    // listing.
    EXPECT_FALSE(namedSets()->GetNamedSelSetList(listed, 1));
    EXPECT_EQ(listed.Count(), 0);

    ASSERT_TRUE(namedSets()->SetNamedSelSetName(0, L"Stones"));
    EXPECT_STREQ(namedSets()->GetNamedSelSetName(0), L"Stones");
    EXPECT_TRUE(namedSets()->RemoveNamedSelSet(L"Stones"));
    EXPECT_EQ(namedSets()->GetNumNamedSelSets(), 0);
}

// Wrapping A in a container reparents A under a new node; only that parent counts as a container
// node (A itself and null give null), and its evaluated object is expected not to be geometry.
TEST_F(HostSceneSourcesTest, ContainerNodesShowAHelperAndHoldTheirNodes) {
    INode* a = NewMeshNode(L"A");
    INodeTab nodes;
    nodes.AppendNode(a);
    IContainerObject* container = containers()->CreateContainer(nodes);
    ASSERT_NE(container, nullptr);
    INode* node = a->GetParentNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(containers()->IsContainerNode(node), container);
    EXPECT_EQ(containers()->IsContainerNode(a), nullptr);
    EXPECT_EQ(containers()->IsContainerNode(nullptr), nullptr);
    EXPECT_NE(node->EvalWorldState(0).obj->SuperClassID(), GEOMOBJECT_CLASS_ID);
}

// Setting a face count enables no channel, and a negative channel is never supported; the write to
// face 2 after growing to three faces relies on the enabled channel's face array following the
// mesh's face count.
TEST(HostMeshMapTest, ChannelsAreSupportedOnlyWhenTurnedOn) {
    Mesh mesh;
    mesh.setNumFaces(2);
    EXPECT_FALSE(mesh.mapSupport(1));
    EXPECT_FALSE(mesh.mapSupport(-1));
    mesh.setMapSupport(2);
    EXPECT_TRUE(mesh.mapSupport(2));
    EXPECT_FALSE(mesh.mapSupport(1));
    ASSERT_NE(mesh.mapFaces(2), nullptr);
    mesh.setNumMapVerts(2, 3);
    EXPECT_EQ(mesh.getNumMapVerts(2), 3);
    mesh.setNumFaces(3);
    mesh.mapFaces(2)[2].setTVerts(0, 1, 2);
    mesh.setMapSupport(2, FALSE);
    EXPECT_FALSE(mesh.mapSupport(2));
    EXPECT_EQ(mesh.mapVerts(2), nullptr);
}

// A unit square in z = 0 made of two faces, and a spare face whose corners
// lie outside the vertex array.
Mesh UnitSquare() {
    // Face 2 points at vertices 7 and 9 of a four-vertex array, so every ray case below runs with
    // an out-of-range face present.
    Mesh mesh;
    mesh.setNumVerts(4);
    mesh.setVert(0, 0, 0, 0);
    mesh.setVert(1, 1, 0, 0);
    mesh.setVert(2, 1, 1, 0);
    mesh.setVert(3, 0, 1, 0);
    mesh.setNumFaces(3);
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(1).setVerts(0, 2, 3);
    mesh.getFace(2).setVerts(0, 7, 9);
    return mesh;
}

// The hit parameter is measured in units of the given direction: from z = 2 with direction (0, 0,
// -4), z reaches 0 at t = 0.5, since 2 - 4 × 0.5 = 0. Back faces, the shared diagonal and a corner
// all count as hits; parallel and zero directions miss, and a ray starting on the surface hits at
// 0.
TEST(HostMeshRayTest, RayHitsTable) {
    struct Case {
        const char* name;
        Point3 p, dir;
        bool hit;
        float at;
    };
    const Case cases[] = {
        {"straight down", {0.25f, 0.5f, 2}, {0, 0, -1}, true, 2.0f},
        {"parameter in units of an unnormalised direction",
         {0.25f, 0.5f, 2},
         {0, 0, -4},
         true,
         0.5f},
        {"from below hits the back side", {0.5f, 0.25f, -3}, {0, 0, 1}, true, 3.0f},
        {"through the shared diagonal", {0.5f, 0.5f, 1}, {0, 0, -1}, true, 1.0f},
        {"on a corner", {1, 1, 1}, {0, 0, -1}, true, 1.0f},
        {"pointing away", {0.5f, 0.5f, 1}, {0, 0, 1}, false, 0},
        {"beside the square", {1.5f, 0.5f, 1}, {0, 0, -1}, false, 0},
        {"parallel to the plane", {0.5f, 0.5f, 1}, {1, 0, 0}, false, 0},
        {"zero direction", {0.5f, 0.5f, 0}, {0, 0, 0}, false, 0},
        {"origin on the surface", {0.5f, 0.5f, 0}, {0, 0, -1}, true, 0.0f},
    };
    const Mesh mesh = UnitSquare();
    for (const Case& c : cases) {
        Ray ray;
        ray.p = c.p;
        ray.dir = c.dir;
        // Starting at -1 makes a hit that never writes the parameter fail the check.
        float at = -1.0f;
        Point3 norm;
        EXPECT_EQ(static_cast<bool>(mesh.IntersectRay(ray, at, norm)), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_FLOAT_EQ(at, c.at) << c.name;
        // Only the magnitude of the normal's z is checked, because hits from below and above both
        // count and may report opposite signs.
        EXPECT_FLOAT_EQ(std::abs(norm.z), 1.0f) << c.name;
    }
}

// The far triangle at z = 0 is face 0 and the near one at z = 5 is face 1, so a result of 5 shows
// the nearest hit wins, not the first face found; from z = 10 downward, 10 - 5 = 5.
TEST(HostMeshRayTest, NearestOfTwoLayersWins) {
    Mesh mesh;
    mesh.setNumVerts(6);
    for (int layer = 0; layer < 2; ++layer) {
        const float z = layer == 0 ? 0.0f : 5.0f;
        mesh.setVert(layer * 3 + 0, -10, -10, z);
        mesh.setVert(layer * 3 + 1, 10, -10, z);
        mesh.setVert(layer * 3 + 2, 0, 10, z);
    }
    mesh.setNumFaces(2);
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(1).setVerts(3, 4, 5);
    Ray ray;
    ray.p = Point3(0, 0, 10);
    ray.dir = Point3(0, 0, -1);
    float at = 0;
    Point3 norm;
    ASSERT_TRUE(mesh.IntersectRay(ray, at, norm));
    EXPECT_FLOAT_EQ(at, 5.0f);
}

// The default multi-material exposes no map slots, so index 0 gives a null map and an empty slot
// name; a plain bitmap map starts on channel 1. DeleteThis releases the material made here.
TEST(HostMaterialTest, MapSlotsAreEmptyOnThePlainMaterial) {
    Mtl* mtl = NewDefaultMultiMtl();
    EXPECT_EQ(mtl->NumSubTexmaps(), 0);
    EXPECT_EQ(mtl->GetSubTexmap(0), nullptr);
    EXPECT_TRUE(mtl->GetSubTexmapSlotName(0).empty());
    BitmapTex bitmap;
    EXPECT_EQ(bitmap.GetMapChannel(), 1);
    EXPECT_EQ(bitmap.SuperClassID(), TEXMAP_CLASS_ID);
    mtl->DeleteThis();
}

}  // namespace
