/*
 * These tests cover creating objects through a host SDK: creation by scripted mouse steps,
 * snapping to the home grid, automatic parameter blocks, and which object a class description
 * holds as edited. ScriptedCallBack records each message in gotMessages and answers from a list.
 * TestObject counts live instances in liveObjects, and TestDesc makes objects and hands them its
 * answers. The fixture resets the scene after each test and then expects no object to be left
 * alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_app.h"
#include "host_sdk.h"

namespace {

// What creation callbacks got, kept outside the objects, which may be deleted.
std::vector<int> gotMessages;

// A creation callback that answers from a script and places the matrix at
// the mouse.
class ScriptedCallBack : public CreateMouseCallBack {
public:
    // The message is recorded first, and the matrix is then placed at the mouse's x and y with z
    // 0. MOUSE_ABORT always gets CREATE_ABORT without using up an answer, and any other message
    // takes the next answer, or CREATE_CONTINUE once they run out.
    int proc(ViewExp*, int msg, int, int, IPoint2 m, Matrix3& mat) override {
        gotMessages.push_back(msg);
        mat.SetTrans(Point3(static_cast<float>(m.x), static_cast<float>(m.y), 0.0f));
        if (msg == MOUSE_ABORT) return CREATE_ABORT;
        return calls < answers.size() ? answers[calls++] : CREATE_CONTINUE;
    }

    std::vector<int> answers;
    size_t calls = 0;
};

// The constructor increments it and the destructor decrements it, so 0 means every object was
// destroyed.
int liveObjects = 0;

// An object with two reference slots (slot 1 refuses everything) that
// creates itself through a scripted callback.
class TestObject : public GeomObject {
public:
    TestObject() { ++liveObjects; }
    ~TestObject() override { --liveObjects; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    CreateMouseCallBack* GetCreateMouseCallBack() override { return &callBack; }
    // Slot 1 always reads null and SetReference ignores it, so a block assigned there is refused.
    int NumRefs() override { return 2; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? block : nullptr; }

    ScriptedCallBack callBack;
    RefTargetHandle block = nullptr;

protected:
    void SetReference(int i, RefTargetHandle target) override {
        if (i == 0) block = target;
    }
};

class TestDesc : public ClassDesc2 {
public:
    int IsPublic() override { return 1; }
    void* Create(BOOL) override {
        // Returning null here is the case in which creation by mouse must produce no node.
        if (makesNothing) return nullptr;
        auto* object = new TestObject;
        object->callBack.answers = answers;
        // The void* carries the Animatable base pointer.
        return static_cast<Animatable*>(object);
    }
    const MCHAR* ClassName() override { return L"Test"; }
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0x1234, 0x5678); }
    const MCHAR* Category() override { return L"Tests"; }

    std::vector<int> answers;
    bool makesNothing = false;
};

class HostCreationTest : public ::testing::Test {
protected:
    // The scene is reset first, so objects held by nodes are gone before the count is checked.
    void TearDown() override {
        HostApp::ResetScene();
        EXPECT_EQ(liveObjects, 0) << "objects left behind";
    }
};

}  // namespace

TEST_F(HostCreationTest, SnapPointIsTheScreenRaysPointOnTheHomeGrid) {
    ViewExp view;
    view.SetSize(800, 600);
    view.SetPerspective(CameraLookAt(Point3(30, -40, 25), Point3(2, 3, 0), Point3(0, 0, 1)), 1.0f);
    IPoint2 out;
    // The flags argument 1 comes back from LastSnapFlags, and the pixel is passed through
    // unchanged. Projecting p back lands within 0.01 of 517,201, so p lies on that pixel's ray and
    // on the z = 0 grid.
    const Point3 p = view.SnapPoint(IPoint2(517, 201), out, nullptr, 1);
    EXPECT_EQ(out, IPoint2(517, 201));
    EXPECT_EQ(view.LastSnapFlags(), 1u);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    double sx, sy, depth;
    ASSERT_TRUE(view.WorldToScreen(p, sx, sy, depth));
    EXPECT_NEAR(sx, 517.0, 1e-2);
    EXPECT_NEAR(sy, 201.0, 1e-2);

    // A front view's rays run along the grid: their origins are dropped onto it.
    view.SetOrthographic(CameraLookAt(Point3(0, -100, 7), Point3(0, 0, 7), Point3(0, 0, 1)), 80.0f);
    // The view's rays run parallel to the grid, so the point keeps the eye's y of -100 and its z
    // drops to 0.
    const Point3 flat = view.SnapPoint(IPoint2(500, 300), out, nullptr, 0);
    EXPECT_FLOAT_EQ(flat.x, 10.0f);
    EXPECT_FLOAT_EQ(flat.y, -100.0f);
    EXPECT_FLOAT_EQ(flat.z, 0.0f);
}

TEST_F(HostCreationTest, CreationByMouseEndsAsTheCallbackAnswers) {
    struct Case {
        std::string name;
        std::vector<int> answers;  // per step; CREATE_CONTINUE past the end
        size_t steps;
        bool made;
        std::vector<int> messages;  // what the callback got
    };
    const std::vector<Case> cases = {
        {"stop on the release", {CREATE_CONTINUE, CREATE_CONTINUE, CREATE_STOP}, 3, true,
         {MOUSE_POINT, MOUSE_MOVE, MOUSE_POINT}},
        {"stop on the first point", {CREATE_STOP}, 3, true, {MOUSE_POINT}},
        {"abort on the drag", {CREATE_CONTINUE, CREATE_ABORT}, 3, false,
         {MOUSE_POINT, MOUSE_MOVE}},
        {"steps run out", {}, 2, false, {MOUSE_POINT, MOUSE_MOVE, MOUSE_ABORT}},
        {"no steps", {}, 0, false, {MOUSE_ABORT}},
    };
    const std::vector<MouseStep> script = {{MOUSE_POINT, 0, {10, 20}, 0},
                                           {MOUSE_MOVE, 1, {30, 40}, 0},
                                           {MOUSE_POINT, 1, {50, 60}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDesc desc;
        desc.answers = c.answers;
        ViewExp view;
        // The case takes the first c.steps events of the shared script.
        const std::vector<MouseStep> steps(script.begin(), script.begin() + static_cast<long>(c.steps));
        INode* node = CreateObjectByMouse(&desc, &view, steps);
        ASSERT_EQ(node != nullptr, c.made);
        EXPECT_EQ(gotMessages, c.messages);
        if (node) {
            EXPECT_NE(dynamic_cast<TestObject*>(node->GetObjectRef()), nullptr);
            // The node takes the matrix the callback placed at its last event.
            const IPoint2 last = steps[gotMessages.size() - 1].m;
            EXPECT_EQ(node->GetNodeTM(0).GetTrans(),
                      Point3(static_cast<float>(last.x), static_cast<float>(last.y), 0.0f));
            EXPECT_EQ(liveObjects, 1);
            GetCOREInterface()->DeleteNode(node);
        }
        EXPECT_EQ(liveObjects, 0) << "a discarded object is deleted, a made one goes with its node";
        gotMessages.clear();
    }
}

TEST_F(HostCreationTest, CreationByMouseWithoutObjectOrCallbackMakesNothing) {
    TestDesc desc;
    desc.makesNothing = true;
    ViewExp view;
    // Both a description that makes nothing and a null description return null without reaching
    // the callback.
    EXPECT_EQ(CreateObjectByMouse(&desc, &view, {{MOUSE_POINT, 0, {1, 1}, 0}}), nullptr);
    EXPECT_EQ(CreateObjectByMouse(nullptr, &view, {{MOUSE_POINT, 0, {1, 1}, 0}}), nullptr);
}

TEST_F(HostCreationTest, AutoParamBlocksGoIntoTheSlotTheirDescriptionNames) {
    TestDesc desc;
    // Constructing the description registers it with desc. Flags of 0 do not mark it for automatic
    // construction.
    ParamBlockDesc2 manual(3, L"manual", &desc, 0, 0);
    ASSERT_EQ(desc.NumParamBlockDescs(), 1);
    TestObject plain;
    desc.MakeAutoParamBlocks(&plain);
    EXPECT_EQ(plain.block, nullptr) << "a block not marked for construction is not made";

    // The last argument is the reference slot. Slot 0 accepts the block, while slot 1 refuses it
    // in TestObject.
    ParamBlockDesc2 automatic(7, L"automatic", &desc, P_AUTO_CONSTRUCT, 0);
    ParamBlockDesc2 refused(8, L"refused", &desc, P_AUTO_CONSTRUCT, 1);
    EXPECT_EQ(desc.NumParamBlockDescs(), 3);
    EXPECT_EQ(desc.GetParamBlockDesc(1), &automatic);
    // Index 3 is past the three registered descriptions, and id 9 was never registered.
    EXPECT_EQ(desc.GetParamBlockDesc(3), nullptr);
    EXPECT_EQ(desc.GetParamBlockDescByID(8), &refused);
    EXPECT_EQ(desc.GetParamBlockDescByID(9), nullptr);

    TestObject object;
    desc.MakeAutoParamBlocks(&object);
    auto* block = dynamic_cast<IParamBlock2*>(object.block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->ID(), 7);
    EXPECT_EQ(block->GetDesc(), &automatic);
    // The refused block is not left to leak (the sanitizer tree would see it),
    // and the held one goes with its owner.
}

TEST_F(HostCreationTest, ClassDescKeepsTheObjectEditedUntilItsEnd) {
    TestDesc desc;
    TestObject first;
    TestObject second;
    EXPECT_EQ(desc.EditedObject(), nullptr);
    desc.BeginEditParams(nullptr, &first, 0, nullptr);
    EXPECT_EQ(desc.EditedObject(), &first);
    desc.EndEditParams(nullptr, &second, 0, nullptr);
    // Only the EndEditParams of the object being edited clears it.
    EXPECT_EQ(desc.EditedObject(), &first) << "another object's end leaves the edit open";
    desc.EndEditParams(nullptr, &first, 0, nullptr);
    EXPECT_EQ(desc.EditedObject(), nullptr);
}
