#include <gtest/gtest.h>

#include <cmath>

#include "host/host_app.h"
#include "object/NodeHelpers.h"

using namespace Cobblane;

namespace {

// A geometric object that is no triangle object but converts to a new one;
// counts the converted objects still alive.
class ConvertibleObject : public GeomObject {
public:
    explicit ConvertibleObject(int* alive) : alive_(alive) {}
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    int CanConvertToType(Class_ID type) override { return type == triObjectClassID(); }
    Object* ConvertToType(TimeValue, Class_ID type) override {
        if (type != triObjectClassID()) return nullptr;
        auto* tri = new CountedTri(alive_);
        tri->mesh.setNumVerts(1);
        tri->mesh.setVert(0, 7, 8, 9);
        return tri;
    }

private:
    struct CountedTri : TriObject {
        explicit CountedTri(int* alive) : alive(alive) { ++*alive; }
        ~CountedTri() override { --*alive; }
        int* alive;
    };
    int* alive_;
};

// A light: not geometry.
class LightObject : public Object {
public:
    SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

class NodeHelpersTest : public ::testing::Test {
protected:
    void TearDown() override { HostApp::ResetScene(); }
    Interface* core = GetCOREInterface();
};

Mesh OneVertexMesh(float x) {
    Mesh m;
    m.setNumVerts(1);
    m.setVert(0, x, 0, 0);
    return m;
}

}  // namespace

TEST_F(NodeHelpersTest, GetNodeMeshReadsTriangleAndConvertibleObjects) {
    TriObject* tri = CreateNewTriObject();
    tri->mesh = OneVertexMesh(3);
    INode* triNode = core->CreateObjectNode(tri);
    Mesh mesh;
    ASSERT_TRUE(GetNodeMesh(triNode, mesh, 0));
    EXPECT_EQ(mesh.getVert(0), Point3(3, 0, 0));
    EXPECT_EQ(triNode->GetObjectRef(), tri) << "the node's own triangle object is not deleted";

    int alive = 0;
    INode* convertible = core->CreateObjectNode(new ConvertibleObject(&alive));
    convertible->Hide(TRUE);
    ASSERT_TRUE(GetNodeMesh(convertible, mesh, 0)) << "hidden nodes are read too";
    EXPECT_EQ(mesh.getVert(0), Point3(7, 8, 9));
    EXPECT_EQ(alive, 0) << "the converted object is deleted";
}

TEST_F(NodeHelpersTest, GetNodeMeshLeavesTheMeshForNonGeometryAndEmptiesItWithoutNode) {
    const Mesh before = OneVertexMesh(5);
    Mesh mesh = before;
    INode* light = core->CreateObjectNode(new LightObject);
    EXPECT_FALSE(GetNodeMesh(light, mesh, 0));
    ASSERT_EQ(mesh.getNumVerts(), 1);
    EXPECT_EQ(mesh.getVert(0), before.getVert(0));

    INode* empty = core->CreateObjectNode(nullptr);
    EXPECT_FALSE(GetNodeMesh(empty, mesh, 0));
    EXPECT_EQ(mesh.getNumVerts(), 1);

    EXPECT_FALSE(GetNodeMesh(nullptr, mesh, 0));
    EXPECT_EQ(mesh.getNumVerts(), 0);
}

TEST_F(NodeHelpersTest, ObjectTransformIsOffsetScaleRotationTranslationThenNodeTransform) {
    INode* node = core->CreateObjectNode(nullptr);
    // Offset: scale (2, 3, 4), then a quarter turn about Z, then move by (1, 2, 3).
    node->SetObjOffsetScale(ScaleValue(Point3(2, 3, 4)));
    node->SetObjOffsetRot(QFromAngAxis(static_cast<float>(M_PI / 2), Point3(0, 0, 1)));
    node->SetObjOffsetPos(Point3(1, 2, 3));
    // Node: move by (10, 0, 0).
    Matrix3 nodeTM;
    nodeTM.SetTrans(Point3(10, 0, 0));
    node->SetNodeTM(0, nodeTM);

    // Composed by hand: x scales by 2 and turns onto +Y; y scales by 3 and
    // turns onto -X; z scales by 4; the translations add.
    const Matrix3 expected(Point3(0, 2, 0), Point3(-3, 0, 0), Point3(0, 0, 4), Point3(11, 2, 3));
    const Matrix3 offset = ComputeObjectOffsetTM(node);
    const Matrix3 objectTM = ComputeObjectTM(node);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(objectTM.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
            const float offsetExpected = (r == 3 && c == 0) ? 1.0f : expected.m[r][c];
            EXPECT_NEAR(offset.m[r][c], offsetExpected, 1e-5f) << r << "," << c;
        }
    }
    // A point of object space lands where the composed matrix sends it.
    const Point3 p = Point3(1, 1, 1) * objectTM;
    EXPECT_NEAR(p.x, 8.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 7.0f, 1e-5f);
}

TEST_F(NodeHelpersTest, OffsetScaleFollowsItsOwnAxes) {
    INode* node = core->CreateObjectNode(nullptr);
    // Scale by 2 along an axis frame turned a quarter turn about Z: the
    // frame's x is world y, so world y doubles.
    node->SetObjOffsetScale(
        ScaleValue(Point3(2, 1, 1), QFromAngAxis(static_cast<float>(M_PI / 2), Point3(0, 0, 1))));
    const Point3 p = Point3(1, 1, 1) * ComputeObjectOffsetTM(node);
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
}
