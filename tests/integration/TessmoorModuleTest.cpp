/*
 * Loads the scatter module through PluginModule as the host would, then checks its exported
 * version and description, its single class descriptor, its window classes and the host
 * notifications its objects register. TearDown resets the scene and clears the registry after
 * every test, so objects and registry values from one test do not reach the next. Two tests point
 * the module at the sample install folder before loading it, so new objects offer that folder's
 * library sets. One test calls the module's LibInitialize and LibShutdown exports directly through
 * dlsym. PluginLoaderTest feeds the loader fixture modules that it must refuse, then reads their
 * attach, detach, initialise and shutdown counters.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "PluginLoader.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/ConfigurationLoader.h"
#include "win/registry_control.h"
#include "win/win_system.h"

using namespace Cobblane;

namespace {

// The window classes, in the order WindowClasses reports them for the module handle, expected
// while the module is initialised and absent after shutdown or unload.
const std::vector<std::wstring> kWindowClasses = {
    L"TessmoorGroupDialogProcClass", L"TessmoorActiveGroupFrameProcClass",
    L"TessmoorDropsSelectDialogProcClass", L"TessmoorDropsSelectDialogProcClassMark",
    L"TessmoorStatsDialogProcClass"};

class TessmoorModuleTest : public ::testing::Test {
protected:
    void TearDown() override {
        HostApp::ResetScene();
        WinStandIn::ClearRegistry();
    }

    // Uses EXPECT rather than ASSERT so the loader's error text is logged; callers still stop on
    // their own null check.
    std::unique_ptr<PluginModule> Load() {
        std::string error;
        auto module = PluginModule::Load(TESSMOOR_MODULE, error);
        EXPECT_NE(module, nullptr) << error;
        return module;
    }
};

}  // namespace

TEST_F(TessmoorModuleTest, ExportsDescribeOneClassOfTheRightVersion) {
    auto module = Load();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Version(), 0x55F03700u);
    EXPECT_STREQ(module->Description(), L"Adding drops to objects.");
    EXPECT_EQ(module->NumberClasses(), 1);
    ClassDesc* desc = module->ClassDescAt(0);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(module->ClassDescAt(0), desc) << "the same descriptor on every call";
    // Indices outside the one class, on either side, give null rather than a descriptor.
    EXPECT_EQ(module->ClassDescAt(1), nullptr);
    EXPECT_EQ(module->ClassDescAt(-1), nullptr);

    EXPECT_STREQ(desc->ClassName(), L"Cobblane");
    EXPECT_STREQ(desc->Category(), L"Cobblane");
    EXPECT_STREQ(desc->InternalName(), L"Tessmoor");
    EXPECT_EQ(desc->HInstance(), module->Handle());
    EXPECT_EQ(desc->SuperClassID(), GEOMOBJECT_CLASS_ID);
    EXPECT_EQ(desc->ClassID(), Class_ID(0x5de96704, 0x47bf1311));
    // The class directory lookup by superclass and class ID finds the descriptor the module
    // registered; after unload the same lookup gives null.
    EXPECT_EQ(ClassDirectory::FindClass(GEOMOBJECT_CLASS_ID, desc->ClassID()), desc);
    EXPECT_TRUE(WinStandIn::ThreadLibraryCallsDisabled(module->Handle()));
    WinStandIn::CursorImage toolCursor;
    EXPECT_TRUE(WinStandIn::LoadCursorResource(module->Handle(), 112, toolCursor))
        << "the cursor file travels beside the module";

    // Initialised: the window classes live until shutdown.
    EXPECT_EQ(WinStandIn::WindowClasses(module->Handle()), kWindowClasses);
    // The handle is copied first because reset destroys the PluginModule, after which its window
    // classes and class registration must be gone.
    const HINSTANCE handle = module->Handle();
    module.reset();
    EXPECT_TRUE(WinStandIn::WindowClasses(handle).empty());
    EXPECT_EQ(ClassDirectory::FindClass(GEOMOBJECT_CLASS_ID, Class_ID(0x5de96704, 0x47bf1311)),
              nullptr);
}

TEST_F(TessmoorModuleTest, ScatterObjectsLiveAndDieCleanlyOnTheSampleInstallFolder) {
    // The install folder is set before both the configuration and the module are loaded, so the
    // expected configuration and the object's library come from the same folder.
    SetTessmoorInstallDir(COBBLANE_SOURCE_DIR "/install");
    PluginConfig expected;
    ASSERT_TRUE(LoadConfiguration(expected)) << "the sample install folder loads";
    ASSERT_FALSE(expected.librarySets.empty());

    auto module = Load();
    ASSERT_NE(module, nullptr);
    // The count is taken before creation: one new object adds exactly three registrations, and
    // deleting its node must bring the count back to this value.
    const size_t registrations = HostApp::NotificationCount();
    Interface* core = GetCOREInterface();
    auto* made =
        static_cast<Animatable*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, TESSMOOR_CLASS_ID()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(HostApp::NotificationCount(), registrations + 3);

    // The default group offers the library of the install folder.
    auto* obj = static_cast<Tessmoor*>(made);
    ASSERT_EQ(obj->groups.size(), 1u);
    // Index 0 is the preloaded list; each set comes in configuration order, disabled, with all its
    // models enabled.
    const auto& preloaded = obj->groups[0]->modelSets[0];
    ASSERT_EQ(preloaded.size(), expected.librarySets.size());
    for (size_t i = 0; i < preloaded.size(); ++i) {
        EXPECT_EQ(preloaded[i].name, expected.librarySets[i].name);
        EXPECT_FALSE(preloaded[i].enabled);
        ASSERT_EQ(preloaded[i].models.size(), expected.librarySets[i].models.size());
        for (size_t m = 0; m < preloaded[i].models.size(); ++m) {
            EXPECT_EQ(preloaded[i].models[m].name, expected.librarySets[i].models[m].first);
            EXPECT_TRUE(preloaded[i].models[m].enabled);
        }
    }
    EXPECT_EQ(obj->generation.options.convexHull, expected.groupDefaults.convexHull);
    EXPECT_EQ(obj->generation.options.multithread, expected.groupDefaults.multithread);

    // The host shows it through a node named by the object; deleting the node
    // deletes the object, which unregisters its notifications.
    INode* node = core->CreateObjectNode(static_cast<Object*>(obj));
    EXPECT_STREQ(node->GetName(), L"Cobblane");
    core->DeleteNode(node);
    EXPECT_EQ(HostApp::NotificationCount(), registrations);
    // A broadcast after the deletion must return without touching the deleted object; the test has
    // no other check here.
    BroadcastNotification(NOTIFY_PRE_EXPORT);
}

TEST_F(TessmoorModuleTest, InitialisingAgainReloadsTheLibraryAndShutdownEmptiesIt) {
    SetTessmoorInstallDir(COBBLANE_SOURCE_DIR "/install");
    PluginConfig expected;
    ASSERT_TRUE(LoadConfiguration(expected));
    auto module = Load();
    ASSERT_NE(module, nullptr);
    // RTLD_NOLOAD returns a handle to the module already loaded without loading it again; the
    // dlclose at the end drops only this extra reference.
    void* library = dlopen(TESSMOOR_MODULE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto initialize = reinterpret_cast<int (*)()>(dlsym(library, "LibInitialize"));
    auto shutdown = reinterpret_cast<int (*)()>(dlsym(library, "LibShutdown"));
    ASSERT_TRUE(initialize && shutdown);
    // The library sets a new group offers show the module's configuration.
    auto librarySetsOffered = [] {
        // A fresh object's default group is built from the module's current library, so its
        // preloaded set count shows what the last initialise or shutdown left.
        auto* obj = static_cast<Tessmoor*>(static_cast<Animatable*>(
            GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, TESSMOOR_CLASS_ID())));
        const size_t sets = obj->groups[0]->modelSets[0].size();
        obj->DeleteThis();
        return sets;
    };

    // The host may initialise a module again without shutting it down.
    EXPECT_EQ(initialize(), TRUE);
    // Initialising a second time must give the same set count and window classes as the first
    // load, not a doubled list.
    EXPECT_EQ(librarySetsOffered(), expected.librarySets.size());
    EXPECT_EQ(WinStandIn::WindowClasses(module->Handle()), kWindowClasses);

    // Shutdown empties the library of a configuration that loaded.
    EXPECT_EQ(shutdown(), TRUE);
    // After shutdown a new group offers no library sets at all.
    EXPECT_EQ(librarySetsOffered(), 0u);
    EXPECT_TRUE(WinStandIn::WindowClasses(module->Handle()).empty());
    dlclose(library);
}

TEST_F(TessmoorModuleTest, WithoutTheRegistryValueNewObjectsTakeTheBuiltInDefaults) {
    auto module = Load();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(WinStandIn::WindowClasses(module->Handle()), kWindowClasses);
    auto* obj = static_cast<Tessmoor*>(static_cast<Animatable*>(
        GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, TESSMOOR_CLASS_ID())));
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->groups.size(), 1u);
    const Group& group = *obj->groups[0];
    // No install folder is set in this test, so the default group's preloaded list is empty and
    // the remaining values are the built-in defaults.
    EXPECT_TRUE(group.modelSets[0].empty());
    EXPECT_EQ(group.minScale, 1.0f);
    EXPECT_EQ(group.limit, 50000);
    EXPECT_TRUE(group.useLimit);
    EXPECT_TRUE(obj->generation.options.convexHull);
    obj->DeleteThis();
}

TEST(PluginLoaderTest, ModulesThatCannotBeLoadedAreRefusedWithAReason) {
    std::string error;
    // A path that does not exist fails, and the error text names the file.
    EXPECT_EQ(PluginModule::Load("/nonexistent/Missing.so", error), nullptr);
    EXPECT_NE(error.find("Missing.so"), std::string::npos);

    // Another host's version: attached, refused before initialisation, detached.
    // A module that fails to initialise: attached, initialised, never shut
    // down, detached.
    struct Case {
        const char* path;
        const char* reason;
        int initialisations;
    } cases[] = {
        {OTHER_HOST_MODULE, "another host version", 0},
        {FAILING_INIT_MODULE, "failed to initialise", 1},
    };
    for (const Case& c : cases) {
        // Holding this handle keeps the fixture loaded while PluginModule::Load opens and releases
        // it, so its counters survive to be read afterwards.
        void* fixture = dlopen(c.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fixture, nullptr) << c.path;
        auto counts =
            reinterpret_cast<void (*)(int*, int*, int*, int*)>(dlsym(fixture, "FixtureCounts"));
        ASSERT_NE(counts, nullptr);
        error.clear();
        EXPECT_EQ(PluginModule::Load(c.path, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Each refused module must be attached and detached exactly once and never shut down; only
        // the failing module is initialised, once.
        int attaches = 0, detaches = 0, initialisations = 0, shutdowns = 0;
        counts(&attaches, &detaches, &initialisations, &shutdowns);
        EXPECT_EQ(attaches, 1) << c.path;
        EXPECT_EQ(detaches, 1) << c.path;
        EXPECT_EQ(initialisations, c.initialisations) << c.path;
        EXPECT_EQ(shutdowns, 0) << c.path;
        dlclose(fixture);
    }
}
