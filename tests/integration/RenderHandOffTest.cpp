// A render of a scatter object with both modules loaded as the host loads
// them: the scatter object hands its samples to an instancer object it has
// the host create, and the renderer makes one instance per kept sample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FrameDriver.h"
#include "PluginLoader.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

constexpr TimeValue kTime = 160;

// Sample k stands at (k, 2k, 1), turned a quarter about Z and scaled by 1 + k/4.
DistributionLibrary::Sample Placed(int model, int k) {
    DistributionLibrary::Sample s;
    s.model = model;
    s.transform = DistributionLibrary::identity();
    const double scale = 1.0 + k / 4.0;
    s.transform.m[0][0] = 0.0;
    s.transform.m[0][1] = scale;
    s.transform.m[1][0] = -scale;
    s.transform.m[1][1] = 0.0;
    s.transform.m[2][2] = scale;
    s.transform.m[3][0] = k;
    s.transform.m[3][1] = 2.0 * k;
    s.transform.m[3][2] = 1.0;
    return s;
}

// The sample's world placement, in double precision: its matrix, then the
// object transform of the node that shows the scatter object.
void WorldPlacement(const DistributionLibrary::Sample& s, const Matrix3& objectTM,
                    double out[4][3]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = r == 3 ? objectTM.m[3][c] : 0.0;
            for (int k = 0; k < 3; ++k) v += s.transform.m[r][k] * objectTM.m[k][c];
            out[r][c] = v;
        }
}

class RenderHandOffTest : public ::testing::Test {
protected:
    void SetUp() override { RenderStandIn::ResetRender(); }
    void TearDown() override {
        HostApp::ResetScene();
        RenderStandIn::ResetRender();
    }

    static std::unique_ptr<PluginModule> Load(const char* path) {
        std::string error;
        auto module = PluginModule::Load(path, error);
        EXPECT_NE(module, nullptr) << error;
        return module;
    }
};

}  // namespace

TEST_F(RenderHandOffTest, EveryKeptSampleBecomesOneRenderInstanceAtItsPlacement) {
    auto tessmoor = Load(TESSMOOR_MODULE);
    auto glimwell = Load(GLIMWELL_MODULE);
    ASSERT_TRUE(tessmoor && glimwell);
    Interface* core = GetCOREInterface();
    core->SetTime(kTime);

    auto* made =
        static_cast<Animatable*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, TESSMOOR_CLASS_ID()));
    ASSERT_NE(made, nullptr);
    auto* obj = static_cast<Tessmoor*>(made);
    INode* shown = core->CreateObjectNode(obj);
    // Turned about Z, scaled unevenly and moved, with an object offset.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    shown->SetNodeTM(kTime, Matrix3(Point3(1.5f * c, 1.5f * s, 0), Point3(-0.75f * s, 0.75f * c, 0),
                                    Point3(0, 0, 2), Point3(40, -12, 3)));
    shown->SetObjOffsetPos(Point3(0, 0, 0.5f));

    INode* rock = core->CreateObjectNode(new TriObject);
    rock->SetName(L"Rock");
    INode* shrub = core->CreateObjectNode(new TriObject);
    shrub->SetName(L"Shrub");
    obj->models.records.resize(2);
    obj->models.records[0].node = rock;
    obj->models.records[1].node = shrub;

    // One group of six: sample 2 is deleted but not committed, sample 4
    // names a model the object does not have (a damaged scene).
    ASSERT_EQ(obj->groups.size(), 1u);
    obj->groups[0]->samples = {Placed(0, 0), Placed(1, 1), Placed(0, 2),
                               Placed(1, 3), Placed(7, 4), Placed(0, 5)};
    obj->deletion.deletionPending = true;
    obj->deletion.keepBits[obj->groups[0].id] = {true, true, false, true, true, true};
    const std::vector<size_t> rendered = {0, 1, 3, 5};

    {
        FrameDriver driver(4);
        ASSERT_TRUE(driver.RenderBegin(kTime));
        INode* instancerNode = core->GetINodeByName(L"GlimwellQuor");
        ASSERT_NE(instancerNode, nullptr) << "the scatter object gave the instancer a node";
        EXPECT_EQ(driver.RenderInstanceCount(), 1) << "only the instancer renders itself";

        ASSERT_TRUE(driver.Frame(kTime, 3));
        const auto made = driver.MadeInstances();
        ASSERT_EQ(made.size(), rendered.size());
        const Matrix3 objectTM = shown->GetObjectTM(kTime);
        for (size_t i = 0; i < made.size(); ++i) {
            const auto& sample = obj->groups[0]->samples[rendered[i]];
            SCOPED_TRACE("sample " + std::to_string(rendered[i]));
            EXPECT_EQ(made[i].object, sample.model == 0 ? L"Rock" : L"Shrub");
            EXPECT_EQ(made[i].instanceID, static_cast<int>(i)) << "ordinal among the records";
            EXPECT_EQ(made[i].registeredUnder, instancerNode);
            EXPECT_TRUE(made[i].readParent);
            double world[4][3];
            WorldPlacement(sample, objectTM, world);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(made[i].open.m.f[axis].x, world[axis][0], 1e-4);
                EXPECT_NEAR(made[i].open.m.f[axis].y, world[axis][1], 1e-4);
                EXPECT_NEAR(made[i].open.m.f[axis].z, world[axis][2], 1e-4);
            }
            EXPECT_NEAR(made[i].open.offs.x, world[3][0], 1e-4);
            EXPECT_NEAR(made[i].open.offs.y, world[3][1], 1e-4);
            EXPECT_NEAR(made[i].open.offs.z, world[3][2], 1e-4);
        }
        EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0) << "the frame's end took them back";
        ASSERT_TRUE(driver.RenderEnd(kTime));
    }
    EXPECT_EQ(core->GetINodeByName(L"GlimwellQuor"), nullptr) << "render end deleted the node";
    EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 0);
    EXPECT_TRUE(obj->render.records.empty());
    EXPECT_EQ(obj->render.renderNode, nullptr);
    // The scene goes before the modules whose objects it holds.
    HostApp::ResetScene();
}
