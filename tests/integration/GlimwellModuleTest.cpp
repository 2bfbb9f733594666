#include <dlfcn.h>
#include <gtest/gtest.h>

#include "object/CommonRenderInterface.h"
#include "FrameDriver.h"
#include "PluginLoader.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "win/win_system.h"

namespace {

class GlimwellModuleTest : public ::testing::Test {
protected:
    void SetUp() override { RenderStandIn::ResetRender(); }
    void TearDown() override {
        HostApp::ResetScene();
        RenderStandIn::ResetRender();
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions work only in functions
    // returning void; each caller asserts on the returned pointer.
    std::unique_ptr<PluginModule> Load() {
        std::string error;
        auto module = PluginModule::Load(GLIMWELL_MODULE, error);
        EXPECT_NE(module, nullptr) << error;
        return module;
    }
};

}  // namespace

TEST_F(GlimwellModuleTest, ExportsDescribeOneHiddenClassOfThe2018Host) {
    auto module = Load();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Version(), 0x4E203200u);
    EXPECT_EQ(module->Description(), nullptr) << "the string table has no description";
    EXPECT_EQ(module->NumberClasses(), 1);
    ClassDesc* desc = module->ClassDescAt(0);
    ASSERT_NE(desc, nullptr);
    // Asking for index 0 again returns the same descriptor, and index 1, past the single class,
    // returns null.
    EXPECT_EQ(module->ClassDescAt(0), desc);
    EXPECT_EQ(module->ClassDescAt(1), nullptr);
    EXPECT_EQ(desc->IsPublic(), 0);
    EXPECT_STREQ(desc->ClassName(), L"GlimwellQuor");
    EXPECT_STREQ(desc->Category(), L"Orvask");
    EXPECT_STREQ(desc->InternalName(), L"Glimwell");
    EXPECT_EQ(desc->HInstance(), module->Handle());
    EXPECT_EQ(desc->SuperClassID(), GEOMOBJECT_CLASS_ID);
    EXPECT_EQ(desc->ClassID(), Class_ID(0x96050a0b, 0x23e6ed2c));
    // Loading registers the class under its super class and class ID; once module.reset unloads
    // the module, the same lookup must return null.
    EXPECT_EQ(ClassDirectory::FindClass(GEOMOBJECT_CLASS_ID, GLIMWELL_CLASS_ID()), desc);
    EXPECT_TRUE(WinStandIn::ThreadLibraryCallsDisabled(module->Handle()));
    const auto& locales = HostApp::LocaleModules();
    EXPECT_NE(std::find(locales.begin(), locales.end(), module->Handle()), locales.end());

    // Only the entry points leave the module.
    void* library = dlopen(GLIMWELL_MODULE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "LibClassDesc"), nullptr);
    // The two mangled C++ functions must stay hidden; only the unmangled LibClassDesc entry point
    // is visible.
    EXPECT_EQ(dlsym(library, "_ZN8Cobblane20GetGlimwellClassDescEv"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN8Cobblane18LoadGlimwellStringEi"), nullptr);
    dlclose(library);

    module.reset();
    EXPECT_EQ(ClassDirectory::FindClass(GEOMOBJECT_CLASS_ID, GLIMWELL_CLASS_ID()), nullptr);
}

// What the scatter object does at render start, from outside the module: the
// object made by class ID, found by its interface, handed nodes and records,
// given a node and rendered on a render thread.
TEST_F(GlimwellModuleTest, ObjectMadeByClassIdTakesTheHandOffAndRendersEveryRecord) {
    auto module = Load();
    ASSERT_NE(module, nullptr);
    Interface* core = GetCOREInterface();
    auto* made = static_cast<Animatable*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, GLIMWELL_CLASS_ID()));
    ASSERT_NE(made, nullptr);
    auto* object = dynamic_cast<Object*>(made);
    ASSERT_NE(object, nullptr);
    auto* handOff = dynamic_cast<CommonRenderInterface*>(object);
    ASSERT_NE(handOff, nullptr) << "the interface is found across the modules by its name";
    // The same object also answers a query by numeric interface ID.
    EXPECT_NE(object->GetInterface(0x20122002), nullptr);

    INode* model = core->CreateObjectNode(new TriObject);
    model->SetName(L"Model");
    std::vector<InstanceRecord> records(3);
    for (int i = 0; i < 3; ++i) {
        // Record 1 names a model index with no node, so only records 0 and 2 are expected to
        // become instances, keeping their record indices as instance IDs.
        records[static_cast<size_t>(i)].modelIndex = i == 1 ? 1 : 0;  // model 1 does not exist
        records[static_cast<size_t>(i)].transform = TransMatrix(Point3(float(i), 2.0f * i, 5.0f));
    }
    EXPECT_TRUE(handOff->SetModelNodes({model}));
    EXPECT_TRUE(handOff->SetInstances(records));
    INode* node = core->CreateObjectNode(object);
    MSTR name = node->GetName();
    EXPECT_EQ(name, L"GlimwellQuor");

    {
        // The driver lives in this block, so its instances are gone before the live counts after
        // the block are checked.
        FrameDriver driver(8);
        ASSERT_TRUE(driver.RenderBegin(0));
        // Frame(0, 5): every made instance must report thread index 5, and its open offset must
        // equal its record's translation, for example (2, 4, 5) for record 2.
        ASSERT_TRUE(driver.Frame(0, 5));
        const auto instances = driver.MadeInstances();
        ASSERT_EQ(instances.size(), 2u);
        EXPECT_EQ(instances[0].instanceID, 0);
        EXPECT_EQ(instances[1].instanceID, 2);
        for (const auto& inst : instances) {
            const Point3 offset = records[static_cast<size_t>(inst.instanceID)].transform.GetTrans();
            EXPECT_EQ(inst.open.offs.x, offset.x);
            EXPECT_EQ(inst.open.offs.y, offset.y);
            EXPECT_EQ(inst.open.offs.z, offset.z);
            EXPECT_EQ(inst.threadIndex, 5);
        }
        ASSERT_TRUE(driver.RenderEnd(0));
    }
    EXPECT_EQ(RenderStandIn::LiveFakeInstances(), 0);
    EXPECT_EQ(RenderStandIn::LiveFakeRenderObjects(), 0);
    core->DeleteNode(node);
}
