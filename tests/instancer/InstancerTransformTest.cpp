/*
 * Checks the render-side instancer instance against the host node. Under a tilted camera, it must
 * map points between object, world and camera space consistently with the node's object matrix,
 * and derive UVW values and UVW bases from object space. InverseObjectTransform must stay finite
 * on singular or non-finite matrices and must undo a regular one. The per-thread parent transform
 * table is checked slot by slot through a provider whose thread index the test sets after the
 * table is reset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InstancerFixtures.h"
#include "instancer/VRayInstancerInstance.h"
#include "instancer/VRayInstancerParentTM.h"

using namespace Cobblane;
using namespace InstancerFixtures;

namespace {

class InstancerTransform : public InstancerScene {};

// Compares each component within 1e-3, and prints what with any failure so the broken mapping is
// named.
void ExpectNear(const Point3& a, const Point3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Converters between the host's Point3 and the renderer's vector, so one sample point can be fed
// to both APIs.
Point3 P(const VUtils::Vector& v) { return {v.x, v.y, v.z}; }
VUtils::Vector V(const Point3& p) { return {p.x, p.y, p.z}; }

// World to camera: turned 30 degrees about X, then moved far along Z.
VUtils::TraceTransform TiltedView() {
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    VUtils::TraceTransform view;
    view.m = VUtils::Matrix({1, 0, 0}, {0, c, s}, {0, -s, c});
    view.offs = {3.0, -2.0, -250.0};
    return view;
}

// Applies the view as m * v plus offs, giving the camera-space point that objToCam is expected to
// reproduce.
Point3 ThroughView(const VUtils::TraceTransform& view, const Point3& p) {
    const VUtils::Vector v = view.m * V(p);
    return {static_cast<float>(v.x + view.offs.x), static_cast<float>(v.y + view.offs.y),
            static_cast<float>(v.z + view.offs.z)};
}

}  // namespace

// The instancer node turned, stretched unevenly, moved, with an object offset,
// under a tilted camera: the instance's matrices and its object-space answers
// agree with the node and the view.
TEST_F(InstancerTransform, FrameTransformsFollowTheNodeAndTheView) {
    auto* object = AddInstancer({}, {});
    // Scale, then pre-rotation, then translation gives a node matrix whose axes are stretched
    // unequally, so a transform that dropped or mixed the scale would not match.
    Matrix3 nodeTM = ScaleMatrix(Point3(2.0f, 0.5f, 3.0f));
    PreRotateMatrix(nodeTM, Quat(0.2f, 0.3f, 0.1f, 0.927f));
    nodeTM.Translate(Point3(10.0f, -4.0f, 7.5f));
    instancerNode->SetNodeTM(0, nodeTM);
    // The object offset makes GetObjectTM differ from the node matrix, and the instance is
    // compared with GetObjectTM, so its matrices must include the offset.
    instancerNode->SetObjOffsetPos(Point3(1.0f, 2.0f, -1.0f));
    const Matrix3 objectTM = instancerNode->GetObjectTM(0);

    VUtils::VRayCore core(2);
    core.setView(TiltedView());
    // renderBegin then frameBegin precede every read below; frameEnd, renderEnd and
    // deleteRenderInstance run in the reverse order at the end.
    auto* inst =
        static_cast<VRayInstancerInstance*>(object->newRenderInstance(instancerNode, &core, 0));
    inst->renderBegin(0, &core);
    inst->frameBegin(0, &core);

    EXPECT_EQ(inst->objToWorld, objectTM);
    EXPECT_TRUE(SameTwelve(inst->ObjectTransform(), objectTM));
    ASSERT_NE(inst->mesh, nullptr);
    // The instance's mesh must exist but is expected to hold no faces.
    EXPECT_EQ(inst->mesh->getNumFaces(), 0);

    VUtils::VRayContext rc;
    // Each point, including the origin and ones with negative components, goes through every
    // mapping; Point3 * Matrix3 is the host's row-vector product.
    for (const Point3& p : {Point3(0, 0, 0), Point3(1, -2, 3), Point3(-5, 0.5f, 9)}) {
        const Point3 world = p * objectTM;
        ExpectNear(p * inst->objToCam, ThroughView(TiltedView(), world), "object to camera");
        ExpectNear(p * inst->objToCam * inst->camToObj, p, "camera back to object");
        ExpectNear(P(inst->objectToWorldPt(rc, V(p))), world, "object to world");
        ExpectNear(P(inst->worldToObjectPt(rc, V(world))), p, "world back to object");
        ExpectNear(P(inst->worldToObjectVec(rc, inst->objectToWorldVec(rc, V(p)))), p,
                   "vectors there and back");
        // The hit point is set to the world image of p, so getObjectPoint and getUVWcoords must
        // invert objToWorld; for p = (1, -2, 3), UVW must be (0.01, -0.02, 0.03).
        rc.hitPoint = {world.x, world.y, world.z};
        ExpectNear(P(inst->getObjectPoint(rc)), p, "hit point in object space");
        ExpectNear(P(inst->getUVWcoords(rc, 1)), p * 0.01f, "UVW is object space scaled down");
    }
    VUtils::Vector bases[3];
    // Each basis must be a unit vector along row i of the object matrix: scaling it by that row's
    // length must give the row back.
    inst->getUVWbases(rc, 1, bases);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(bases[i].length(), 1.0f, 1e-5f);
        ExpectNear(P(bases[i]) * objectTM.GetRow(i).Length(), objectTM.GetRow(i), "axis direction");
    }
    inst->frameEnd(&core);
    inst->renderEnd(&core);
    object->deleteRenderInstance(inst);
}

TEST(InstancerInverse, SingularOrNonFiniteTransformsGiveAFiniteInverse) {
    const float inf = INFINITY;
    // The first two matrices have determinant zero, the third mixes 1e30 with 1e-30, and the
    // fourth holds an infinity; for each, all nine inverse entries and three offsets must be
    // finite.
    const VUtils::Transform cases[] = {
        {VUtils::Matrix({1, 0, 0}, {0, 0, 0}, {0, 0, 1}), {1, 2, 3}},  // flattened
        {VUtils::Matrix({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), {4, 5, 6}},  // zero scale
        {VUtils::Matrix({1e30f, 0, 0}, {0, 1e-30f, 0}, {0, 0, 1e-30f}), {0, 0, 0}},
        {VUtils::Matrix({inf, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 0}},
    };
    int n = 0;
    for (const VUtils::Transform& tm : cases) {
        const VUtils::Transform inv = InverseObjectTransform(tm);
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) EXPECT_TRUE(std::isfinite(inv.m.f[c][r])) << "case " << n;
            EXPECT_TRUE(std::isfinite(inv.offs[c])) << "case " << n;
        }
        ++n;
    }
    // A regular matrix with determinant 2 * 4 * 0.5 = 4 and a nonzero offset: mapping a point
    // forward and then back must return it within 1e-5.
    const VUtils::Transform regular(VUtils::Matrix({2, 1, 0}, {0, 4, 0}, {0, 0, 0.5f}), {});
    const VUtils::Transform moved(regular.m, {1, 2, 3});
    const VUtils::Transform inv = InverseObjectTransform(moved);
    const VUtils::Vector back = inv.point(moved.point({3, -1, 8}));
    EXPECT_NEAR(back.x, 3, 1e-5f);
    EXPECT_NEAR(back.y, -1, 1e-5f);
    EXPECT_NEAR(back.z, 8, 1e-5f);
}

namespace {

// Thread index provider whose answer the test assigns directly; it starts at -1.
class FixedIndex : public VUtils::ThreadIndexProvider {
public:
    int index = -1;
    int getThreadIndex() override { return index; }
};

VUtils::Transform Moved(float x) { return {VUtils::Matrix::identity(), {x, 0, 0}}; }

}  // namespace

// Each thread reads the slot it wrote; indices the table does not hold, and
// -1, share slot 0; a core without threads still has that slot.
TEST(InstancerParentTransform, SlotsFollowTheThreadIndex) {
    struct Case {
        const char* name;
        int threads;
        int writer;  // index the setter is given
        int reader;  // index the provider answers
        bool sameSlot;
    };
    const Case cases[] = {
        {"own slot", 4, 3, 3, true},          {"other slot", 4, 3, 1, false},
        {"-1 is slot 0", 4, -1, 0, true},     {"past the table is slot 0", 4, 9, 0, true},
        {"no threads: one slot", 0, 0, -1, true}, {"no threads, index 5", 0, 5, 2, true},
    };
    for (const Case& c : cases) {
        FixedIndex provider;
        VRayInstancerParentTM tm;
        // Reset receives the provider before the reader index is set, so the expectations below
        // hold only if the table asks the provider at each read.
        tm.Reset(c.threads, &provider);
        provider.index = c.reader;
        // Before any write, the reader's slot holds the identity, so its offset is zero.
        EXPECT_EQ(tm.getTransform(0.0f).offs.x, 0.0f) << c.name << ": starts at the identity";
        EXPECT_EQ(tm.getKind(), VUtils::VRenderParentTransform2::kindStatic) << c.name;
        // Writes Moved(4) and Moved(8) as the two ends into the writer's slot; reads interpolate
        // between them, so offs.x at time 0.5 is 4 + 0.5 * (8 - 4) = 6.
        tm.SetTransform(Moved(4), Moved(8), 1, c.writer);
        EXPECT_EQ(tm.getTransform(0.0f).offs.x, c.sameSlot ? 4.0f : 0.0f) << c.name;
        EXPECT_EQ(tm.getTransform(0.5f).offs.x, c.sameSlot ? 6.0f : 0.0f) << c.name;
        EXPECT_EQ(tm.getTransform(1.0f).offs.x, c.sameSlot ? 8.0f : 0.0f) << c.name;
        // The kind becomes moving only when the slot read holds the two differing ends; any other
        // slot stays static.
        EXPECT_EQ(tm.getKind(), c.sameSlot ? VUtils::VRenderParentTransform2::kindMoving
                                           : VUtils::VRenderParentTransform2::kindStatic)
            << c.name;
    }
    // A table that was never reset still answers the extension queries: a fixed ID and name, no
    // flags, no extra transforms and no plugin.
    VRayInstancerParentTM tm;
    EXPECT_EQ(tm.getExtensionID(), 0x2016020123ULL);
    EXPECT_STREQ(tm.getExtensionName(), "VRENDER_PARENT_TRANSFORM2_EXT");
    EXPECT_EQ(tm.getFlags(), 0);
    EXPECT_EQ(tm.getExtraTransformCount(), 0);
    EXPECT_EQ(tm.getPlugin(), nullptr);
}
