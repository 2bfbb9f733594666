/*
 * Tests CombineMeshes, which appends a second mesh after a first, with optional transforms, and
 * merges their texture channels. Also tests the host's node cloning and layer nesting through the
 * core interface. Triangle builds one-face test meshes; the fixture takes the core interface when
 * it is built and resets the scene after each test.
 */
#include <gtest/gtest.h>

#include "host/host_app.h"
#include "host/mesh_combination.h"
#include "host_sdk.h"
#include "win/event_log.h"

namespace {

// One triangle at x, with material ID id and, when uv is set, texture
// coordinates in channel 1.
Mesh Triangle(float x, MtlID id, bool uv) {
    // Vertices at x, x+1 and one up, one face with smoothing group 4; with uv, channel 1 has two
    // map vertices and a face using 1,0,1.
    Mesh mesh;
    mesh.setNumVerts(3);
    mesh.setVert(0, x, 0, 0);
    mesh.setVert(1, x + 1, 0, 0);
    mesh.setVert(2, x, 1, 0);
    mesh.setNumFaces(1);
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(0).setMatID(id);
    mesh.getFace(0).setSmGroup(4);
    if (uv) {
        mesh.setMapSupport(1);
        mesh.setNumMapVerts(1, 2);
        mesh.mapVerts(1)[0] = Point3(0.5f, 0.5f, 0);
        mesh.mapVerts(1)[1] = Point3(1, 1, 0);
        mesh.mapFaces(1)[0].setTVerts(1, 0, 1);
    }
    return mesh;
}

TEST(HostMeshCombinationTest, JoinsTheFirstMeshThenTheSecondTransformed) {
    const Mesh first = Triangle(0, 3, false);
    const Mesh second = Triangle(10, 5, true);
    const Matrix3 shift = TransMatrix(Point3(0, 0, 2));
    Mesh joined;
    // No transform for the first mesh, a z shift of 2 for the second.
    CombineMeshes(joined, first, second, nullptr, &shift);

    ASSERT_EQ(joined.getNumVerts(), 6);
    ASSERT_EQ(joined.getNumFaces(), 2);
    EXPECT_EQ(joined.getVert(1), Point3(1, 0, 0));
    // Vertex 4 is the second mesh's vertex 1, (11,0,0), shifted to z 2.
    EXPECT_EQ(joined.getVert(4), Point3(11, 0, 2));
    // The second mesh's indices are offset by the first mesh's three vertices: 0,1,2 become 3,4,5.
    EXPECT_EQ(joined.getFace(1).v[0], 3u);
    EXPECT_EQ(joined.getFace(1).v[2], 5u);
    EXPECT_EQ(joined.getFace(0).getMatID(), 3);
    EXPECT_EQ(joined.getFace(1).getMatID(), 5);
    EXPECT_EQ(joined.getFace(1).getSmGroup(), 4u);

    // The first mesh has no channel 1: its face uses one texture vertex at
    // the origin; the second's come after it, renumbered.
    ASSERT_TRUE(joined.mapSupport(1));
    ASSERT_EQ(joined.getNumMapVerts(1), 3);
    EXPECT_EQ(joined.mapVerts(1)[0], Point3());
    EXPECT_EQ(joined.mapVerts(1)[2], Point3(1, 1, 0));
    EXPECT_EQ(joined.mapFaces(1)[0].t[1], 0u);
    // The second face's 1,0,1, shifted past the origin vertex, becomes 2,1,2.
    EXPECT_EQ(joined.mapFaces(1)[1].t[0], 2u);
    EXPECT_EQ(joined.mapFaces(1)[1].t[1], 1u);
    EXPECT_FALSE(joined.mapSupport(0));

    // The result may be one of the inputs.
    Mesh accumulated = first;
    // The result is the same object as the first input; with no transforms, vertex 4 stays at z 0.
    CombineMeshes(accumulated, accumulated, second);
    EXPECT_EQ(accumulated.getNumVerts(), 6);
    EXPECT_EQ(accumulated.getVert(4), Point3(11, 0, 0));
}

class HostNodeCloningTest : public ::testing::Test {
protected:
    void TearDown() override { HostApp::ResetScene(); }

    INode* NewNode(const wchar_t* name) {
        INode* node = core->CreateObjectNode(CreateNewTriObject());
        node->SetName(name);
        return node;
    }
    ILayerManager* Layers() {
        return static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    }

    // Set when each fixture is built, before the test body runs.
    Interface* core = GetCOREInterface();
};

TEST_F(HostNodeCloningTest, CopiesAndInstancesKeepPlacementLayerAndLook) {
    INode* parent = NewNode(L"Tree");
    INode* child = NewNode(L"Leaves");
    parent->AttachChild(child);
    ILayer* layer = Layers()->CreateLayer(L"Forest");
    layer->AddToLayer(parent);
    parent->SetNodeTM(0, TransMatrix(Point3(1, 2, 3)));
    parent->SetObjOffsetPos(Point3(0, 0, 5));
    parent->Hide(TRUE);
    parent->SetMtl(NewDefaultStdMat());

    INodeTab sources;
    sources.AppendNode(parent);
    INodeTab from, to;
    // Expanding the hierarchy clones the child too. from holds each source at the same index as
    // its copy in to, and the offset moves (1,2,3) to (11,2,3).
    ASSERT_TRUE(core->CloneNodes(sources, Point3(10, 0, 0), true, NODE_COPY, &from, &to));
    ASSERT_EQ(to.Count(), 2);
    EXPECT_EQ(from[0], parent);
    EXPECT_EQ(from[1], child);
    INode* copy = to[0];
    EXPECT_STREQ(copy->GetName(), L"Tree");
    EXPECT_EQ(copy->GetNodeTM(0).GetTrans(), Point3(11, 2, 3));
    EXPECT_EQ(copy->GetObjOffsetPos(), Point3(0, 0, 5));
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(copy->GetLayer(), layer);
    // The copy shares the material but gets an object of its own.
    EXPECT_EQ(copy->GetMtl(), parent->GetMtl());
    EXPECT_NE(copy->GetObjectRef(), parent->GetObjectRef());
    EXPECT_EQ(to[1]->GetParentNode(), copy);
    // Four creations: the two nodes made above and their two copies.
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::NodeCreated), 4u);

    INodeTab instances;
    // Without expansion only the parent is cloned; an instance shares its object, and from may be
    // null.
    ASSERT_TRUE(core->CloneNodes(sources, Point3(), false, NODE_INSTANCE, nullptr, &instances));
    ASSERT_EQ(instances.Count(), 1);
    EXPECT_EQ(instances[0]->GetObjectRef(), parent->GetObjectRef());
    EXPECT_EQ(instances[0]->NumberOfChildren(), 0);

    // With cloning forced to fail, the call returns false and adds nothing to the output table.
    HostApp::FailNodeCloning(true);
    INodeTab none;
    EXPECT_FALSE(core->CloneNodes(sources, Point3(), false, NODE_INSTANCE, nullptr, &none));
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(HostNodeCloningTest, LayersNestWithoutLoops) {
    ILayer* a = Layers()->CreateLayer(L"A");
    ILayer* b = Layers()->CreateLayer(L"B");
    ILayer* c = Layers()->CreateLayer(L"C");
    EXPECT_EQ(a->GetParentLayer(), nullptr);
    EXPECT_TRUE(b->SetParentLayer(a));
    EXPECT_TRUE(c->SetParentLayer(b));
    // C is under B, which is under A, so making C A's parent would form a loop; a layer cannot be
    // its own parent either, and A stays at the top.
    EXPECT_FALSE(a->SetParentLayer(c));
    EXPECT_FALSE(a->SetParentLayer(a));
    EXPECT_EQ(a->GetParentLayer(), nullptr);
    EXPECT_EQ(c->GetParentLayer(), b);
    // A layer that goes takes no child with it; the child moves to the top.
    EXPECT_TRUE(Layers()->DeleteLayer(L"B"));
    EXPECT_EQ(c->GetParentLayer(), nullptr);
}

}  // namespace
