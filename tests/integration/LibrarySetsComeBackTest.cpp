// Host sessions over an install folder whose model library changes between
// them, as a user meets it: a library file that does not load for one
// session, and two library sets of one name. Copy by copy, every group
// scatters only the library models it chose, and the export names the
// library file of each copy's model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LibrarySessions.h"
#include "host/host_app.h"
#include "host/scene_io.h"
#include "object/Tessmoor.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"

using namespace Cobblane;

namespace {

namespace fs = std::filesystem;

// A library set of the install folder: its name, its scene file in
// models/scenes and its models.
struct SetFile {
    std::string name;
    std::string scene;
    std::vector<std::string> models;
};

// Which model of which library set a group chooses: occurrence n is the n-th
// set of that name in the group's list.
struct Choice {
    std::wstring set;
    size_t occurrence;
    std::wstring model;
};

class LibrarySetsComeBackTest : public LibrarySessionTest {
protected:
    LibrarySetsComeBackTest() : LibrarySessionTest("library_sets_come_back") {}

    void SetUp() override {
        LibrarySessionTest::SetUp();
        // Only the library files the test writes.
        for (const auto& file : fs::directory_iterator(install() + "models"))
            if (file.path().extension() == ".xml") fs::remove(file.path());
        fs::remove_all(install() + "models/scenes");
        fs::create_directories(install() + "models/scenes");
        fs::create_directories(folder + "offline");
    }

    void WriteLibraryFile(const std::string& file, const std::vector<SetFile>& sets) {
        std::ofstream out(install() + "models/" + file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<models>\n";
        for (const SetFile& set : sets) {
            out << "  <set name=\"" << set.name << "\" filePath=\"scenes/" << set.scene
                << "\" thumbnailPath=\"images\\rocks_thumb.png\" "
                   "iconPath=\"images/rocks_icon.jpg\">\n";
            for (const std::string& model : set.models)
                out << "    <model name=\"" << model << "\"/>\n";
            out << "  </set>\n";
        }
        out << "</models>\n";
    }
    // A library scene holding one flat square model of half-width h.
    void WriteLibraryScene(const std::string& file, const std::string& model, double h) {
        std::ofstream out(install() + "models/scenes/" + file);
        out << "cobblane library scene 1\nobject " << model << "\nvertex " << -h << ' ' << -h
            << " 0\nvertex " << h << ' ' << -h << " 0\nvertex " << h << ' ' << h << " 0\nvertex "
            << -h << ' ' << h << " 0\nface 0 1 2\nface 0 2 3\nend\n";
    }
    // Moves an install-folder file out of reach, or back.
    void TakeOffline(const std::string& path) {
        fs::rename(install() + path, folder + "offline/" + fs::path(path).filename().string());
    }
    void BringBack(const std::string& path) {
        fs::rename(folder + "offline/" + fs::path(path).filename().string(), install() + path);
    }

    // Library sets Alpha (model Rock, the large square, in alpha.max) and
    // Beta (model Pebble, the small one, in beta.max), a library file each.
    void WriteAlphaAndBeta() {
        WriteLibraryFile("alpha.xml", {{"Alpha", "alpha.max", {"Rock"}}});
        WriteLibraryFile("beta.xml", {{"Beta", "beta.max", {"Pebble"}}});
        WriteLibraryScene("alpha.max", "Rock", 1.0);
        WriteLibraryScene("beta.max", "Pebble", 0.25);
    }
    // Beta's library file and scene out of reach for a session, or back.
    void TakeBetaOffline() {
        TakeOffline("models/beta.xml");
        TakeOffline("models/scenes/beta.max");
    }
    void BringBetaBack() {
        BringBack("models/beta.xml");
        BringBack("models/scenes/beta.max");
    }

    // Chooses only these library models, as the Select Models dialog leaves them.
    static void Choose(Group& group, const std::vector<Choice>& choices) {
        EnableGroup(group, 3.0f);
        std::map<std::wstring, size_t> seen;
        for (ModelSet& set : group.modelSets[PreloadedSets]) {
            const size_t occurrence = seen[set.name]++;
            set.enabled = false;
            set.probability = 1.0f;
            for (ModelEntry& entry : set.models) {
                entry.enabled = false;
                entry.probability = 1.0f;
                for (const Choice& choice : choices)
                    if (choice.set == set.name && choice.occurrence == occurrence &&
                        choice.model == entry.name)
                        set.enabled = entry.enabled = true;
            }
        }
    }

    // What one copy's model is: the hidden library node it uses, and whether
    // that node's model is the large or the small square.
    static std::wstring ModelOf(const Tessmoor& object, const DistributionLibrary::Sample& s) {
        const ModelRecord* record = RecordOf(object, s);
        if (!record) return L"?";
        if (!record->node) return L"? " + record->name;
        return std::wstring(record->node->GetName()) +
               (record->radius > 1.0 ? L" (large)" : L" (small)");
    }

    // Every copy of each group is one of the models the group chose, and the
    // group's copies use exactly those models.
    static void ExpectCopies(const Tessmoor& object,
                             const std::map<std::wstring, std::set<std::wstring>>& chosen,
                             const std::string& when) {
        std::map<std::wstring, std::set<std::wstring>> used;
        for (const GroupEntry& entry : object.groups) {
            used[entry->name];
            const auto allowed = chosen.find(entry->name);
            std::map<std::wstring, size_t> strangers;
            for (const DistributionLibrary::Sample& s : entry->samples) {
                const std::wstring model = ModelOf(object, s);
                used[entry->name].insert(model);
                if (allowed == chosen.end() || !allowed->second.count(model)) ++strangers[model];
            }
            for (const auto& [model, count] : strangers)
                ADD_FAILURE() << when << ": " << WideToUtf8(entry->name) << " has " << count
                              << " copies of " << WideToUtf8(model) << ", which it did not choose";
        }
        EXPECT_EQ(used, chosen) << when;
    }

    // Group name -> the library files its exported lines named (the file
    // name alone; empty for a line without one).
    std::map<std::string, std::set<std::string>> ExportedFiles(IScatterObject* object) {
        std::map<std::string, std::set<std::string>> files;
        for (const ExportedLine& line : ExportedLines(object))
            files[line.group].insert(line.setFile);
        return files;
    }

    static size_t NodesNamed(const std::wstring& name) {
        size_t count = 0;
        std::vector<INode*> pending{GetCOREInterface()->GetRootNode()};
        while (!pending.empty()) {
            INode* node = pending.back();
            pending.pop_back();
            if (!node->IsRootNode() && node->GetName() == name) ++count;
            for (int i = 0; i < node->NumberOfChildren(); ++i)
                pending.push_back(node->GetChildNode(i));
        }
        return count;
    }
};

}  // namespace

// Beta's library file does not load for one session; the scene is opened and
// saved in it, then opened again when Beta is back.
TEST_F(LibrarySetsComeBackTest, ASetMissingForOneSessionComesBackWithEveryGroupsChoices) {
    const std::map<std::wstring, std::set<std::wstring>> chosen = {
        {L"G1", {L"Beta Pebble (small)"}},
        {L"G2", {L"Alpha Rock (large)", L"Beta Pebble (small)"}}};
    const std::map<std::string, std::set<std::string>> files = {{"G1", {"beta.max"}},
                                                                {"G2", {"alpha.max", "beta.max"}}};
    struct Case {
        const char* name;
        // Whether the session without Beta also generates before saving.
        bool generateWhileMissing;
    };
    for (const Case c :
         {Case{"opened and saved", false}, Case{"opened, generated and saved", true}}) {
        SCOPED_TRACE(c.name);
        WriteAlphaAndBeta();
        const std::string scene = folder + "scene.cbl";

        StartSession();
        Tessmoor* made = NewScatterObject({L"G1", L"G2"});
        ASSERT_NE(made, nullptr);
        Choose(*made->groups[0], {{L"Beta", 0, L"Pebble"}});
        Choose(*made->groups[1], {{L"Alpha", 0, L"Rock"}, {L"Beta", 0, L"Pebble"}});
        Generate(Scatter(made));
        ExpectCopies(*made, chosen, "generated");
        made->groups[0]->frozen = true;
        ASSERT_TRUE(HostApp::SaveSceneFile(scene));
        EndSession();

        TakeBetaOffline();
        Tessmoor* missing = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenInNewSession(scene, missing));
        if (c.generateWhileMissing) {
            Generate(Scatter(missing));
            // Nothing new comes from Beta; G1's frozen copies stay as they were.
            ExpectCopies(*missing,
                         {{L"G1", {L"Beta Pebble (small)"}}, {L"G2", {L"Alpha Rock (large)"}}},
                         "generated without Beta");
        }
        ASSERT_TRUE(HostApp::SaveSceneFile(scene));
        EndSession();

        BringBetaBack();
        Tessmoor* back = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenInNewSession(scene, back));
        EXPECT_EQ(ExportedFiles(Scatter(back)).at("G1"), files.at("G1")) << "opened";
        Generate(Scatter(back));
        ExpectCopies(*back, chosen, "generated with Beta back");
        EXPECT_EQ(ExportedFiles(Scatter(back)), files) << "generated with Beta back";
        EXPECT_EQ(NodesNamed(L"Beta Pebble"), 1u) << "Beta's model is merged once";
        EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);
        EndSession();
    }
}

// Two library sets named Rocks, each with a model Stone of its own file.
TEST_F(LibrarySetsComeBackTest, SetsOfOneNameKeepTheirOwnModels) {
    WriteLibraryFile("rocks.xml",
                     {{"Rocks", "rocks_a.max", {"Stone"}}, {"Rocks", "rocks_b.max", {"Stone"}}});
    WriteLibraryScene("rocks_a.max", "Stone", 1.0);
    WriteLibraryScene("rocks_b.max", "Stone", 0.25);
    const std::map<std::wstring, std::set<std::wstring>> chosen = {
        {L"G1", {L"Rocks Stone (large)"}}, {L"G2", {L"Rocks Stone (small)"}}};
    const std::map<std::string, std::set<std::string>> files = {{"G1", {"rocks_a.max"}},
                                                                {"G2", {"rocks_b.max"}}};
    const std::string scene = folder + "scene.cbl";

    StartSession();
    Tessmoor* made = NewScatterObject({L"G1", L"G2"});
    ASSERT_NE(made, nullptr);
    Choose(*made->groups[0], {{L"Rocks", 0, L"Stone"}});
    Choose(*made->groups[1], {{L"Rocks", 1, L"Stone"}});
    Generate(Scatter(made));
    ExpectCopies(*made, chosen, "generated");
    Generate(Scatter(made));
    ExpectCopies(*made, chosen, "generated again");
    EXPECT_EQ(ExportedFiles(Scatter(made)), files) << "generated";
    ASSERT_TRUE(HostApp::SaveSceneFile(scene));
    EndSession();

    Tessmoor* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenInNewSession(scene, opened));
    ExpectCopies(*opened, chosen, "opened");
    EXPECT_EQ(ExportedFiles(Scatter(opened)), files) << "opened";
    Generate(Scatter(opened));
    ExpectCopies(*opened, chosen, "opened and generated");
    EXPECT_EQ(ExportedFiles(Scatter(opened)), files) << "opened and generated";
    EXPECT_EQ(NodesNamed(L"Rocks Stone"), 2u) << "each file's Stone is merged once";
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);
}

// The library set names and model names of a group's list, place by place.
static std::vector<std::vector<std::wstring>> Places(const Group& group) {
    std::vector<std::vector<std::wstring>> places;
    for (const ModelSet& set : group.modelSets[PreloadedSets]) {
        places.push_back({set.name});
        for (const ModelEntry& entry : set.models) places.back().push_back(entry.name);
    }
    return places;
}

// A group made while Beta's library file is missing comes to stand first,
// one way or another; Beta comes back with a new set Aardvark sorting before
// the others. A record of Beta's Pebble keeps naming Beta, whichever group is
// first: G1's frozen copies export beta.max, and Pebble has one record.
TEST_F(LibrarySetsComeBackTest, AGroupMadeWhileASetIsMissingSharesItsPlaceWhereverItStands) {
    struct Case {
        const char* name;
        // Brings a group G2 that chooses Alpha's Rock to the front of the
        // object's groups G0 and G1 (G1 frozen), in the session without Beta.
        std::function<void(Tessmoor&)> bringToFront;
        // Whether the lists share their places in that session (an earlier
        // version left them apart).
        bool sharedWithoutBeta;
        // The groups' copies once the scene is opened with Beta back.
        std::map<std::wstring, std::set<std::wstring>> opened;
        // Files of the export with Beta back; after a Generate, the groups' copies.
        std::map<std::string, std::set<std::string>> files;
        std::map<std::wstring, std::set<std::wstring>> generated;
    };
    const std::wstring rock = L"Alpha Rock (large)", pebble = L"Beta Pebble (small)";
    const auto addG2 = [](Tessmoor& object) {
        Group* g2 = object.AddGroup();
        g2->name = L"G2";
        Choose(*g2, {{L"Alpha", 0, L"Rock"}});
    };
    const auto moveLastToFront = [](Tessmoor& object) {
        object.SelectGroup(static_cast<int>(object.groups.size()) - 1);
        while (object.activeGroupIndex > 0) object.MoveActiveGroupUp();
    };
    const std::vector<Case> cases = {
        {"added and moved up",
         [&](Tessmoor& object) {
             addG2(object);
             moveLastToFront(object);
         },
         true,
         {{L"G2", {}}, {L"G0", {rock, pebble}}, {L"G1", {pebble}}},
         {{"G0", {"alpha.max", "beta.max"}}, {"G1", {"beta.max"}}},
         {{L"G2", {rock}}, {L"G0", {rock, pebble}}, {L"G1", {pebble}}}},
        {"the groups before it deleted",
         [&](Tessmoor& object) {
             addG2(object);
             object.SelectGroup(1);
             object.MoveActiveGroupDown();
             object.SelectGroup(0);
             ASSERT_TRUE(object.DeleteActiveGroup());
         },
         true,
         {{L"G2", {}}, {L"G1", {pebble}}},
         {{"G1", {"beta.max"}}},
         {{L"G2", {rock}}, {L"G1", {pebble}}}},
        {"copied with no group active",
         [&](Tessmoor& object) {
             object.SelectGroup(-1);
             Group* g2 = object.CloneActiveGroup();
             g2->name = L"G2";
             Choose(*g2, {{L"Alpha", 0, L"Rock"}});
             moveLastToFront(object);
         },
         true,
         {{L"G2", {}}, {L"G0", {rock, pebble}}, {L"G1", {pebble}}},
         {{"G0", {"alpha.max", "beta.max"}}, {"G1", {"beta.max"}}},
         {{L"G2", {rock}}, {L"G0", {rock, pebble}}, {L"G1", {pebble}}}},
        // A preset replaces every group; what they kept, its groups keep.
        {"a preset's group",
         [&](Tessmoor& object) {
             const std::string preset = folder + "Meadow.xml";
             std::ofstream(preset)
                 << "<preset>\n  <group name=\"G2\">\n    <minScale>1</minScale>\n"
                    "    <maxScale>1</maxScale>\n    <minDistance>3</minDistance>\n"
                    "    <maxDistance>3</maxDistance>\n    <limit use=\"true\">20</limit>\n"
                    "    <models>\n      <set type=\"Preloaded Sets\" name=\"Alpha\" "
                    "probability=\"1\">\n        <model name=\"Rock\" probability=\"1\"/>\n"
                    "      </set>\n    </models>\n  </group>\n  <parameters>\n"
                    "    <convexhull>false</convexhull>\n    <multithread>false</multithread>\n"
                    "  </parameters>\n</preset>\n";
             ASSERT_TRUE(object.LoadPresetFile(Utf8ToWide(preset)));
             ASSERT_EQ(object.groups.size(), 1u);
         },
         true,
         {{L"G2", {}}},
         {},
         {{L"G2", {rock}}}},
        // As a version that gave a new group only the library's sets saved it.
        {"saved by an earlier version without the kept set",
         [&](Tessmoor& object) {
             addG2(object);
             // Alpha alone: this session's library.
             object.groups.back()->modelSets[PreloadedSets].resize(1);
             moveLastToFront(object);
         },
         false,
         {{L"G2", {}}, {L"G0", {rock, pebble}}, {L"G1", {pebble}}},
         {{"G0", {"alpha.max", "beta.max"}}, {"G1", {"beta.max"}}},
         {{L"G2", {rock}}, {L"G0", {rock, pebble}}, {L"G1", {pebble}}}},
    };

    // Every group lists the same sets and models at the same places.
    const auto expectSharedPlaces = [](const Tessmoor& object, const std::string& when) {
        for (const GroupEntry& entry : object.groups)
            EXPECT_EQ(Places(*entry), Places(*object.groups.front()))
                << when << ": " << WideToUtf8(entry->name);
    };
    // No two model records of one model (one library node).
    const auto expectOneRecordPerModel = [](const Tessmoor& object, const std::string& when) {
        std::map<INode*, size_t> records;
        for (const ModelRecord& record : object.models.records)
            if (record.node) ++records[record.node];
        for (const auto& [node, count] : records)
            EXPECT_EQ(count, 1u) << when << ": " << WideToUtf8(node->GetName());
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAlphaAndBeta();
        const std::string scene = folder + "scene.cbl";

        StartSession();
        Tessmoor* made = NewScatterObject({L"G0", L"G1"});
        ASSERT_NE(made, nullptr);
        Choose(*made->groups[0], {{L"Alpha", 0, L"Rock"}, {L"Beta", 0, L"Pebble"}});
        Choose(*made->groups[1], {{L"Beta", 0, L"Pebble"}});
        Generate(Scatter(made));
        ExpectCopies(*made, {{L"G0", {rock, pebble}}, {L"G1", {pebble}}}, "generated");
        made->groups[1]->frozen = true;
        ASSERT_TRUE(HostApp::SaveSceneFile(scene));
        EndSession();

        TakeBetaOffline();
        Tessmoor* missing = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenInNewSession(scene, missing));
        ASSERT_NO_FATAL_FAILURE(c.bringToFront(*missing));
        ASSERT_EQ(missing->groups.front()->name, L"G2");
        if (c.sharedWithoutBeta) expectSharedPlaces(*missing, "without Beta");
        ASSERT_TRUE(HostApp::SaveSceneFile(scene));
        EndSession();

        BringBetaBack();
        WriteLibraryFile("aardvark.xml", {{"Aardvark", "aardvark.max", {"Moss"}}});
        WriteLibraryScene("aardvark.max", "Moss", 0.5);
        Tessmoor* back = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenInNewSession(scene, back));
        std::vector<std::wstring> sets;
        for (const auto& place : Places(*back->groups.front())) sets.push_back(place.front());
        ASSERT_EQ(sets, (std::vector<std::wstring>{L"Aardvark", L"Alpha", L"Beta"}));
        expectSharedPlaces(*back, "opened");
        ExpectCopies(*back, c.opened, "opened");
        std::map<std::string, std::set<std::string>> files = c.files;
        EXPECT_EQ(ExportedFiles(Scatter(back)), files) << "opened";
        expectOneRecordPerModel(*back, "opened");

        Generate(Scatter(back));
        ExpectCopies(*back, c.generated, "generated with Beta back");
        files["G2"] = {"alpha.max"};
        EXPECT_EQ(ExportedFiles(Scatter(back)), files) << "generated with Beta back";
        expectOneRecordPerModel(*back, "generated with Beta back");
        EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);
        EndSession();
        fs::remove(install() + "models/aardvark.xml");
    }
}
