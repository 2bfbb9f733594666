// Two sessions of the host over one install folder whose model library files
// list in another order in the second: the scene saved in the first opens in
// the second with every group scattering the library models it chose, and
// the export naming each copy's library file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "PluginLoader.h"
#include "ScriptedUser.h"
#include "host/host_app.h"
#include "host/scene_io.h"
#include "object/Tessmoor.h"
#include "settings/ConfigurationLoader.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"
#include "win/registry_control.h"

using namespace Cobblane;

namespace {

class LibraryFilesReorderedTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy(COBBLANE_SOURCE_DIR "/install", folder + "install",
                              std::filesystem::copy_options::recursive);
        SetTessmoorInstallDir(folder + "install");
        WinStandIn::ResetEventLog();
    }
    void TearDown() override {
        HostApp::ResetScene();
        module.reset();
        WinStandIn::ClearRegistry();
        std::filesystem::remove_all(folder);
    }

    void StartSession() {
        std::string error;
        module = PluginModule::Load(TESSMOOR_MODULE, error);
        ASSERT_NE(module, nullptr) << error;
    }
    void EndSession() {
        HostApp::ResetScene();
        module.reset();
    }

    static IScatterObject* Scatter(Tessmoor* object) { return object; }

    // Chooses only this library model, by set and model name.
    static void Choose(Group& group, const std::wstring& set, const std::wstring& model) {
        group.enabled = true;
        group.useLimit = true;
        group.limit = 20;
        group.minScale = group.maxScale = 1.0f;
        group.minDistance = group.maxDistance = 2.0f;
        for (ModelSet& candidate : group.modelSets[PreloadedSets]) {
            candidate.enabled = candidate.name == set;
            candidate.probability = 1.0f;
            for (ModelEntry& entry : candidate.models)
                entry.enabled = candidate.enabled && entry.name == model;
        }
    }

    static void Generate(IScatterObject* object) {
        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        object->Generate(false);
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }

    // Group name -> the hidden library nodes its copies use.
    static std::map<std::wstring, std::set<std::wstring>> ModelsUsed(const Tessmoor& object) {
        std::map<std::wstring, std::set<std::wstring>> used;
        for (const GroupEntry& entry : object.groups)
            for (const DistributionLibrary::Sample& s : entry->samples) {
                const auto& records = object.models.records;
                const INode* node = s.model >= 0 && static_cast<size_t>(s.model) < records.size()
                                        ? records[static_cast<size_t>(s.model)].node
                                        : nullptr;
                used[entry->name].insert(node ? node->GetName() : L"?");
            }
        return used;
    }

    // Model name -> the set files its exported lines named.
    std::map<std::string, std::set<std::string>> ExportedFiles(IScatterObject* object) {
        const std::string path = folder + "matrices.txt";
        EXPECT_TRUE(object->ExportMatrices(Utf8ToWide(path)));
        std::ifstream in(path, std::ios::binary);
        std::map<std::string, std::set<std::string>> files;
        std::string line;
        while (std::getline(in, line)) {
            const size_t setStart = line.find("\";\"") + 3;
            const size_t setEnd = line.find("\";\"", setStart);
            const size_t modelEnd = line.find("\";", setEnd + 3);
            if (setEnd == std::string::npos || modelEnd == std::string::npos) {
                ADD_FAILURE() << line;
                continue;
            }
            const std::string set = line.substr(setStart, setEnd - setStart);
            files[line.substr(setEnd + 3, modelEnd - setEnd - 3)].insert(
                set.substr(set.find_last_of('\\') + 1));
        }
        return files;
    }

    const std::string folder =
        ::testing::TempDir() + "library_files_reordered_" + std::to_string(getpid()) + "/";
    std::unique_ptr<PluginModule> module;
};

}  // namespace

TEST_F(LibraryFilesReorderedTest, EveryGroupKeepsItsModelsAndTheExportItsFiles) {
    StartSession();
    Interface* core = GetCOREInterface();
    auto* made = static_cast<Tessmoor*>(
        static_cast<Animatable*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, TESSMOOR_CLASS_ID())));
    ASSERT_NE(made, nullptr);
    core->CreateObjectNode(made)->SetName(L"Cobblane001");
    TriObject* ground = CreateNewTriObject();
    ground->mesh.setNumVerts(4);
    ground->mesh.setVert(0, -20.0f, -20.0f, 0.0f);
    ground->mesh.setVert(1, 20.0f, -20.0f, 0.0f);
    ground->mesh.setVert(2, 20.0f, 20.0f, 0.0f);
    ground->mesh.setVert(3, -20.0f, 20.0f, 0.0f);
    ground->mesh.setNumFaces(2);
    ground->mesh.getFace(0).setVerts(0, 1, 2);
    ground->mesh.getFace(1).setVerts(0, 2, 3);
    IScatterObject* scatter = Scatter(made);
    scatter->SetTarget(core->CreateObjectNode(ground));
    scatter->SetGenerationOptions(false, false, false, 300);
    // library.xml lists Rocks and Trees, plants.xml Grass.
    scatter->GroupAt(0)->name = L"Stones";
    Choose(*scatter->GroupAt(0), L"Rocks", L"boulder02");
    scatter->AddGroup()->name = L"Meadow";
    Choose(*scatter->GroupAt(1), L"Grass", L"tuft01");
    Generate(scatter);
    const std::map<std::wstring, std::set<std::wstring>> chosen = {
        {L"Stones", {L"Rocks boulder02"}}, {L"Meadow", {L"Grass tuft01"}}};
    ASSERT_EQ(ModelsUsed(*made), chosen);
    const std::string scene = folder + "scene.cbl";
    ASSERT_TRUE(HostApp::SaveSceneFile(scene));
    EndSession();

    // The file search now finds plants.xml first: Grass, Rocks, Trees.
    std::filesystem::rename(folder + "install/models/library.xml",
                            folder + "install/models/stones.xml");
    StartSession();
    ASSERT_TRUE(HostApp::LoadSceneFile(scene));
    INode* shown = GetCOREInterface()->GetINodeByName(L"Cobblane001");
    ASSERT_NE(shown, nullptr);
    auto* opened = static_cast<Tessmoor*>(shown->GetObjectRef());
    const std::map<std::string, std::set<std::string>> files = {{"boulder02", {"rocks.max"}},
                                                                {"tuft01", {"grass.max"}}};
    EXPECT_EQ(ExportedFiles(Scatter(opened)), files) << "opened";
    Generate(Scatter(opened));
    EXPECT_EQ(ModelsUsed(*opened), chosen);
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);
    EXPECT_EQ(ExportedFiles(Scatter(opened)), files) << "generated";
}
