// Host sessions over a copy of the install folder in a temporary folder of the
// test's own: the Tessmoor module loaded and unloaded as a session starts and
// ends, a scatter object over a 40 x 40 ground, and what its export names.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PluginLoader.h"
#include "ScriptedUser.h"
#include "host/host_app.h"
#include "host/scene_io.h"
#include "object/Tessmoor.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"
#include "win/registry_control.h"

namespace Cobblane {

class LibrarySessionTest : public ::testing::Test {
protected:
    // name: the temporary folder's, unique per test file; the process id keeps
    // parallel runs apart.
    explicit LibrarySessionTest(const std::string& name)
        : folder(::testing::TempDir() + name + "_" + std::to_string(getpid()) + "/") {}

    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy(COBBLANE_SOURCE_DIR "/install", install(),
                              std::filesystem::copy_options::recursive);
        // Without a trailing separator, as an installer writes it.
        SetTessmoorInstallDir(folder + "install");
        WinStandIn::ResetEventLog();
    }
    void TearDown() override {
        HostApp::ResetScene();
        module.reset();
        WinStandIn::ClearRegistry();
        std::filesystem::remove_all(folder);
    }

    std::string install() const { return folder + "install/"; }

    void StartSession() {
        std::string error;
        module = PluginModule::Load(TESSMOOR_MODULE, error);
        ASSERT_NE(module, nullptr) << error;
    }
    void EndSession() {
        HostApp::ResetScene();
        module.reset();
    }
    // Starts a session that opens scene; call through ASSERT_NO_FATAL_FAILURE.
    void OpenInNewSession(const std::string& scene, Tessmoor*& opened) {
        StartSession();
        ASSERT_TRUE(HostApp::LoadSceneFile(scene));
        opened = Opened();
        ASSERT_NE(opened, nullptr);
    }

    static IScatterObject* Scatter(Tessmoor* object) { return object; }

    // A scatter object named Cobblane001 over a 40 x 40 ground, its groups
    // named as given.
    static Tessmoor* NewScatterObject(const std::vector<std::wstring>& groups) {
        Interface* core = GetCOREInterface();
        auto* made = static_cast<Tessmoor*>(static_cast<Animatable*>(
            core->CreateInstance(GEOMOBJECT_CLASS_ID, TESSMOOR_CLASS_ID())));
        if (!made) return nullptr;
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
        scatter->GroupAt(0)->name = groups[0];
        for (size_t g = 1; g < groups.size(); ++g) scatter->AddGroup()->name = groups[g];
        return made;
    }

    // The scatter object of an opened scene.
    static Tessmoor* Opened() {
        INode* shown = GetCOREInterface()->GetINodeByName(L"Cobblane001");
        return shown ? static_cast<Tessmoor*>(shown->GetObjectRef()) : nullptr;
    }

    static void Generate(IScatterObject* object) {
        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        object->Generate(false);
        EXPECT_TRUE(user.Finished()) << user.Pending();
    }

    // Enables the group for at most 20 copies of scale 1, distance apart.
    static void EnableGroup(Group& group, float distance) {
        group.enabled = true;
        group.useLimit = true;
        group.limit = 20;
        group.minScale = group.maxScale = 1.0f;
        group.minDistance = group.maxDistance = distance;
    }

    // The model record a copy uses; null for an index out of the records.
    static const ModelRecord* RecordOf(const Tessmoor& object,
                                       const DistributionLibrary::Sample& s) {
        const auto& records = object.models.records;
        if (s.model < 0 || static_cast<size_t>(s.model) >= records.size()) return nullptr;
        return &records[static_cast<size_t>(s.model)];
    }

    // One exported line's names: the set file is its name alone, empty for a
    // line without one.
    struct ExportedLine {
        std::string group;
        std::string setFile;
        std::string model;
    };
    std::vector<ExportedLine> ExportedLines(IScatterObject* object) {
        const std::string path = folder + "matrices.txt";
        EXPECT_TRUE(object->ExportMatrices(Utf8ToWide(path)));
        std::ifstream in(path, std::ios::binary);
        std::vector<ExportedLine> lines;
        std::string line;
        while (std::getline(in, line)) {
            // "group";"set";"model";...
            const size_t groupEnd = line.find("\";\"");
            const size_t setEnd =
                groupEnd == std::string::npos ? groupEnd : line.find("\";\"", groupEnd + 3);
            const size_t modelEnd =
                setEnd == std::string::npos ? setEnd : line.find("\";", setEnd + 3);
            if (modelEnd == std::string::npos) {
                ADD_FAILURE() << line;
                continue;
            }
            const std::string set = line.substr(groupEnd + 3, setEnd - groupEnd - 3);
            lines.push_back({line.substr(1, groupEnd - 1), set.substr(set.find_last_of('\\') + 1),
                             line.substr(setEnd + 3, modelEnd - setEnd - 3)});
        }
        return lines;
    }

    const std::string folder;
    std::unique_ptr<PluginModule> module;
};

}  // namespace Cobblane
