// Two sessions of the host over one install folder whose model library files
// list in another order in the second: the scene saved in the first opens in
// the second with every group scattering the library models it chose, and
// the export naming each copy's library file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "LibrarySessions.h"
#include "host/host_app.h"
#include "host/scene_io.h"
#include "object/Tessmoor.h"
#include "settings/ConfigurationLoader.h"
#include "win/event_log.h"

using namespace Cobblane;

namespace {

class LibraryFilesReorderedTest : public LibrarySessionTest {
protected:
    LibraryFilesReorderedTest() : LibrarySessionTest("library_files_reordered") {}

    // Chooses only this library model, by set and model name.
    static void Choose(Group& group, const std::wstring& set, const std::wstring& model) {
        EnableGroup(group, 2.0f);
        for (ModelSet& candidate : group.modelSets[PreloadedSets]) {
            candidate.enabled = candidate.name == set;
            candidate.probability = 1.0f;
            for (ModelEntry& entry : candidate.models)
                entry.enabled = candidate.enabled && entry.name == model;
        }
    }

    // Group name -> the hidden library nodes its copies use.
    static std::map<std::wstring, std::set<std::wstring>> ModelsUsed(const Tessmoor& object) {
        std::map<std::wstring, std::set<std::wstring>> used;
        for (const GroupEntry& entry : object.groups)
            for (const DistributionLibrary::Sample& s : entry->samples) {
                const ModelRecord* record = RecordOf(object, s);
                const INode* node = record ? record->node : nullptr;
                used[entry->name].insert(node ? node->GetName() : L"?");
            }
        return used;
    }

    // Model name -> the set files its exported lines named.
    std::map<std::string, std::set<std::string>> ExportedFiles(IScatterObject* object) {
        std::map<std::string, std::set<std::string>> files;
        for (const ExportedLine& line : ExportedLines(object))
            files[line.model].insert(line.setFile);
        return files;
    }
};

}  // namespace

TEST_F(LibraryFilesReorderedTest, EveryGroupKeepsItsModelsAndTheExportItsFiles) {
    StartSession();
    Tessmoor* made = NewScatterObject({L"Stones", L"Meadow"});
    ASSERT_NE(made, nullptr);
    IScatterObject* scatter = Scatter(made);
    // library.xml lists Rocks and Trees, plants.xml Grass.
    Choose(*scatter->GroupAt(0), L"Rocks", L"boulder02");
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
    Tessmoor* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenInNewSession(scene, opened));
    const std::map<std::string, std::set<std::string>> files = {{"boulder02", {"rocks.max"}},
                                                                {"tuft01", {"grass.max"}}};
    EXPECT_EQ(ExportedFiles(Scatter(opened)), files) << "opened";
    Generate(Scatter(opened));
    EXPECT_EQ(ModelsUsed(*opened), chosen);
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);
    EXPECT_EQ(ExportedFiles(Scatter(opened)), files) << "generated";
}
