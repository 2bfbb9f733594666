// A scene saved under one model library and opened under a changed one, as a
// user meets it: every group, a copy of a group and a clone of the object
// scatter only the library models the group chose, and the matrix export
// names the library file each copy's model came from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ScriptedUser.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/remap_dir.h"
#include "host/scene_file.h"
#include "host/scene_io.h"
#include "object/LibraryLists.h"
#include "object/Tessmoor.h"
#include "object/TessmoorClassDesc.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"

using namespace Cobblane;

namespace {

// A 40 x 40 square at z = 0 around the origin, as two triangles.
TriObject* GroundObject() {
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->mesh;
    mesh.setNumVerts(4);
    mesh.setVert(0, -20.0f, -20.0f, 0.0f);
    mesh.setVert(1, 20.0f, -20.0f, 0.0f);
    mesh.setVert(2, 20.0f, 20.0f, 0.0f);
    mesh.setVert(3, -20.0f, 20.0f, 0.0f);
    mesh.setNumFaces(2);
    mesh.getFace(0).setVerts(0, 1, 2);
    mesh.getFace(1).setVerts(0, 2, 3);
    return tri;
}

// What a group chose, by library set and model name.
struct Choice {
    const wchar_t* set;
    const wchar_t* model;
};

class LibraryChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WinStandIn::ResetEventLog();
        ClassDirectory::AddClass(GetTessmoorClassDesc());
        std::filesystem::create_directories(folder);
        WriteLibraryScene("alpha.max", {L"Rock", L"Flint"});
        WriteLibraryScene("beta.max", {L"Pebble"});
        WriteLibraryScene("gamma.max", {L"Stone"});
    }
    void TearDown() override {
        HostApp::ResetScene();
        ClassDirectory::RemoveClass(GetTessmoorClassDesc());
        PluginConfig::Get().librarySets.clear();
        std::filesystem::remove_all(folder);
    }

    void WriteLibraryScene(const std::string& file, const std::vector<std::wstring>& models) {
        std::ofstream out(folder + file);
        out << "cobblane library scene 1\n";
        for (const std::wstring& model : models)
            out << "object " << WideToUtf8(model)
                << "\nvertex -0.5 -0.5 0\nvertex 0.5 -0.5 0\nvertex 0.5 0.5 0\n"
                   "vertex -0.5 0.5 0\nface 0 1 2\nface 0 2 3\nend\n";
    }
    std::wstring LibraryFile(const std::wstring& set) const {
        return Utf8ToWide(folder) + set + L".max";
    }
    // The library set named after its file, listing these models.
    LibrarySet Set(const std::wstring& name, const std::vector<std::wstring>& models) const {
        std::wstring file = name;
        for (wchar_t& c : file) c = static_cast<wchar_t>(std::towlower(c));
        LibrarySet set(name, LibraryFile(file), L"t.bmp", L"i.bmp");
        for (const std::wstring& model : models) set.AddModel(model);
        return set;
    }

    // Enables the group with only this library model chosen, as the Select
    // Models dialog leaves it.
    static void Choose(Group& group, const Choice& choice) {
        group.enabled = true;
        group.useLimit = true;
        group.limit = 20;
        group.minScale = group.maxScale = 1.0f;
        group.minDistance = group.maxDistance = 2.0f;
        for (ModelSet& set : group.modelSets[PreloadedSets]) {
            set.enabled = set.name == choice.set;
            set.probability = 1.0f;
            for (ModelEntry& entry : set.models) {
                entry.enabled = set.enabled && entry.name == choice.model;
                entry.probability = 1.0f;
            }
        }
    }

    static void Generate(Tessmoor& object) {
        Driver::ScriptedUser user;
        user.OnDialog(120).WaitUntilEnabled(IDOK).Click(IDOK);
        object.Generate(false);
        EXPECT_TRUE(user.Finished()) << user.Pending();
        EXPECT_FALSE(object.generation.busy);
    }

    // The scatter object shown by the node of that name.
    Tessmoor* ObjectOf(const wchar_t* node) {
        INode* shown = core->GetINodeByName(node);
        return shown ? dynamic_cast<Tessmoor*>(shown->GetObjectRef()) : nullptr;
    }

    // Every copy of each group is the model of `allowed` for the group's
    // name; a group without an entry places nothing.
    static void ExpectChosenModels(const Tessmoor& object,
                                   const std::map<std::wstring, Choice>& allowed,
                                   const std::string& when) {
        for (const GroupEntry& entry : object.groups) {
            const Group& group = *entry;
            const auto choice = allowed.find(group.name);
            const std::string name = WideToUtf8(group.name) + " " + when;
            if (choice == allowed.end()) {
                EXPECT_TRUE(group.samples.empty()) << name << ": its choice left the library";
                continue;
            }
            EXPECT_FALSE(group.samples.empty()) << name;
            const std::wstring node =
                std::wstring(choice->second.set) + L" " + choice->second.model;
            std::map<std::wstring, size_t> strangers;
            for (const DistributionLibrary::Sample& s : group.samples) {
                const auto& records = object.models.records;
                const ModelRecord* record =
                    s.model >= 0 && static_cast<size_t>(s.model) < records.size()
                        ? &records[static_cast<size_t>(s.model)]
                        : nullptr;
                const std::wstring seen = record && record->node ? record->node->GetName() : L"?";
                // A clone's library nodes carry "_copy".
                if (!record || record->name != choice->second.model ||
                    (seen != node && seen != node + L"_copy"))
                    ++strangers[seen];
            }
            for (const auto& [seen, count] : strangers)
                ADD_FAILURE() << name << ": " << count << " copies of " << WideToUtf8(seen)
                              << ", chosen " << WideToUtf8(node);
        }
    }

    // Each exported line names the library file of its model's set, empty
    // when the library no longer has that set.
    void ExpectExportedFiles(const Tessmoor& object,
                             const std::map<std::wstring, std::wstring>& files,
                             const std::string& when) {
        const std::string path = folder + "matrices.txt";
        ASSERT_TRUE(object.ExportMatrices(Utf8ToWide(path))) << when;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        // Per model, the set files its lines named.
        std::map<std::wstring, std::set<std::wstring>> named;
        while (std::getline(in, line)) {
            // "group";"set";"model";...
            const size_t setStart = line.find("\";\"") + 3;
            const size_t setEnd = line.find("\";\"", setStart);
            ASSERT_NE(setEnd, std::string::npos) << when << ": " << line;
            const size_t modelEnd = line.find("\";", setEnd + 3);
            named[Utf8ToWide(line.substr(setEnd + 3, modelEnd - setEnd - 3))].insert(
                Utf8ToWide(line.substr(setStart, setEnd - setStart)));
        }
        EXPECT_FALSE(named.empty()) << when;
        for (const auto& [model, sets] : named) {
            const auto expected = files.find(model);
            ASSERT_NE(expected, files.end()) << when << ": " << WideToUtf8(model);
            EXPECT_EQ(sets, std::set<std::wstring>{expected->second})
                << when << ": the files named for " << WideToUtf8(model);
        }
    }

    const std::string folder =
        ::testing::TempDir() + "library_change_" + std::to_string(getpid()) + "/";
    Interface* core = GetCOREInterface();
};

}  // namespace

TEST_F(LibraryChangeTest, EveryGroupKeepsTheLibraryModelsItChose) {
    const Choice rock{L"Alpha", L"Rock"}, pebble{L"Beta", L"Pebble"}, flint{L"Alpha", L"Flint"};
    // Which of the groups G1 (Rock), G2 (Pebble) and G3 (Flint) still have
    // their choice (the others place nothing), and whether the library still
    // has the set Alpha.
    struct Kept {
        bool rock, pebble, flint, alpha;
    };
    struct Case {
        const char* name;
        // The library of the session that opens the scene.
        std::vector<LibrarySet> library;
        Kept kept;
    };
    const LibrarySet alpha = Set(L"Alpha", {L"Rock", L"Flint"}), beta = Set(L"Beta", {L"Pebble"});
    const Case cases[] = {
        {"sets reordered", {beta, alpha}, {true, true, true, true}},
        {"a set added first", {Set(L"Gamma", {L"Stone"}), alpha, beta}, {true, true, true, true}},
        {"a set removed", {beta}, {false, true, false, false}},
        {"a model removed from a set",
         {Set(L"Alpha", {L"Flint"}), beta},
         {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostApp::ResetScene();
        PluginConfig::Get().librarySets = {alpha, beta};
        auto* made = new Tessmoor(false);
        core->CreateObjectNode(made)->SetName(L"Cobblane001");
        INode* ground = core->CreateObjectNode(GroundObject());
        ground->SetName(L"Ground");
        made->ReplaceReference(Tessmoor::TARGET_REF, ground);
        made->generation.options.multithread = false;
        made->generation.options.convexHull = false;
        made->groups[0]->name = L"G1";
        made->AddGroup()->name = L"G2";
        made->AddGroup()->name = L"G3";
        Choose(*made->groups[0], rock);
        Choose(*made->groups[1], pebble);
        Choose(*made->groups[2], flint);
        Generate(*made);
        ExpectChosenModels(*made, {{L"G1", rock}, {L"G2", pebble}, {L"G3", flint}}, "before");

        HostApp::ChunkSave save;
        ASSERT_EQ(HostApp::SaveScene(&save), IO_OK);
        HostApp::ResetScene();
        PluginConfig::Get().librarySets = c.library;
        HostApp::ChunkLoad load(save.Bytes());
        ASSERT_EQ(HostApp::LoadScene(&load), IO_OK);
        Tessmoor* opened = ObjectOf(L"Cobblane001");
        ASSERT_NE(opened, nullptr);

        const std::wstring none;
        ExpectExportedFiles(*opened,
                            {{L"Rock", c.kept.alpha ? LibraryFile(L"alpha") : none},
                             {L"Flint", c.kept.alpha ? LibraryFile(L"alpha") : none},
                             {L"Pebble", LibraryFile(L"beta")}},
                            "opened");

        // A copy of G1 chooses what G1 chose; a clone chooses what the
        // opened object's groups choose.
        opened->SelectGroup(0);
        opened->CloneActiveGroup()->name = L"G1 copy";
        RemapDir remap;
        auto* clone = static_cast<Tessmoor*>(opened->Clone(remap));
        core->CreateObjectNode(clone)->SetName(L"Cobblane002");

        std::map<std::wstring, Choice> allowed;
        if (c.kept.rock) allowed.insert({{L"G1", rock}, {L"G1 copy", rock}});
        if (c.kept.pebble) allowed.insert({L"G2", pebble});
        if (c.kept.flint) allowed.insert({L"G3", flint});
        Generate(*opened);
        ExpectChosenModels(*opened, allowed, "opened and generated");
        Generate(*clone);
        ExpectChosenModels(*clone, allowed, "cloned and generated");
        EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);

        ExpectExportedFiles(*opened,
                            {{L"Rock", LibraryFile(L"alpha")},
                             {L"Flint", LibraryFile(L"alpha")},
                             {L"Pebble", LibraryFile(L"beta")}},
                            "generated");
    }
}

TEST_F(LibraryChangeTest, AnUnchangedLibraryOpensAndSavesTheSceneAsItWas) {
    const auto library = [&] {
        return std::vector<LibrarySet>{Set(L"Alpha", {L"Rock", L"Flint"}),
                                       Set(L"Beta", {L"Pebble"})};
    };
    PluginConfig::Get().librarySets = library();
    auto* made = new Tessmoor(false);
    core->CreateObjectNode(made)->SetName(L"Cobblane001");
    INode* ground = core->CreateObjectNode(GroundObject());
    made->ReplaceReference(Tessmoor::TARGET_REF, ground);
    made->generation.options.multithread = false;
    made->AddGroup();
    Choose(*made->groups[0], {L"Alpha", L"Flint"});
    Choose(*made->groups[1], {L"Beta", L"Pebble"});
    made->groups[1]->modelSets[PreloadedSets][0].probability = 0.25f;
    Generate(*made);
    HostApp::ChunkSave before;
    ASSERT_EQ(made->Save(&before), IO_OK);

    HostApp::ChunkSave scene;
    ASSERT_EQ(HostApp::SaveScene(&scene), IO_OK);
    HostApp::ResetScene();
    PluginConfig::Get().librarySets = library();
    HostApp::ChunkLoad load(scene.Bytes());
    ASSERT_EQ(HostApp::LoadScene(&load), IO_OK);
    Tessmoor* opened = ObjectOf(L"Cobblane001");
    ASSERT_NE(opened, nullptr);
    HostApp::ChunkSave after;
    ASSERT_EQ(opened->Save(&after), IO_OK);
    EXPECT_EQ(after.Bytes(), before.Bytes());
}

// Library set and model names may repeat: the n-th of a name keeps the
// choices of the list's n-th of that name, wherever the library moved it.
// What the library lacks waits behind the library's sets and models.
TEST(LibraryListsTest, RepeatedNamesMatchInTheirOrderAndNewOnesComeNotChosen) {
    std::vector<LibrarySet> library;
    for (const wchar_t* name : {L"Twin", L"Twin"}) {
        library.emplace_back(name, L"twin.max", L"t.bmp", L"i.bmp");
        library.back().AddModel(L"Rock");
        library.back().AddModel(L"Rock");
    }
    std::vector<ModelSet> list = {LibraryModelSet(library[0], false),
                                  LibraryModelSet(library[1], false)};
    list[1].enabled = true;
    list[1].probability = 0.75f;
    list[1].models[1].enabled = true;
    list[1].models[1].probability = 0.25f;

    library.insert(library.begin(), LibrarySet(L"New", L"new.max", L"n.bmp", L"m.bmp"));
    library[0].AddModel(L"Stone");
    library[2].AddModel(L"Flint");
    EXPECT_EQ(MatchLibraryList(list, library), (std::vector<int32_t>{1, 2}));

    ASSERT_EQ(list.size(), 3u);
    const auto choices = [](const ModelSet& set) {
        std::vector<std::tuple<std::wstring, bool, float>> seen{
            {set.name, set.enabled, set.probability}};
        for (const ModelEntry& entry : set.models)
            seen.emplace_back(entry.name, entry.enabled, entry.probability);
        return seen;
    };
    using Seen = std::vector<std::tuple<std::wstring, bool, float>>;
    EXPECT_EQ(choices(list[0]), (Seen{{L"New", false, 0.5f}, {L"Stone", false, 0.5f}}));
    EXPECT_EQ(list[0].thumbnailPath, L"n.bmp");
    EXPECT_EQ(choices(list[1]),
              (Seen{{L"Twin", false, 0.5f}, {L"Rock", false, 0.5f}, {L"Rock", false, 0.5f}}));
    EXPECT_EQ(choices(list[2]), (Seen{{L"Twin", true, 0.75f},
                                      {L"Rock", false, 0.5f},
                                      {L"Rock", true, 0.25f},
                                      {L"Flint", false, 0.5f}}));

    // A set the library lacks follows the library's sets, and a model it
    // lacks its set's models, both as they were.
    library.erase(library.begin());
    library[1].models.pop_back();
    EXPECT_EQ(MatchLibraryList(list, library), (std::vector<int32_t>{2, 0, 1}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(choices(list[1]), (Seen{{L"Twin", true, 0.75f},
                                      {L"Rock", false, 0.5f},
                                      {L"Rock", true, 0.25f},
                                      {L"Flint", false, 0.5f}}));
    EXPECT_EQ(choices(list[2]), (Seen{{L"New", false, 0.5f}, {L"Stone", false, 0.5f}}));
    EXPECT_EQ(list[2].thumbnailPath, L"n.bmp");

    // Back in the library, each comes back to its place with its choices.
    library.insert(library.begin(), LibrarySet(L"New", L"new.max", L"n.bmp", L"m.bmp"));
    library[0].AddModel(L"Stone");
    library[2].AddModel(L"Flint");
    list[1].models[2].enabled = true;
    list[2].enabled = true;
    EXPECT_EQ(MatchLibraryList(list, library), (std::vector<int32_t>{1, 2, 0}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(choices(list[0]), (Seen{{L"New", true, 0.5f}, {L"Stone", false, 0.5f}}));
    EXPECT_EQ(choices(list[2]), (Seen{{L"Twin", true, 0.75f},
                                      {L"Rock", false, 0.5f},
                                      {L"Rock", true, 0.25f},
                                      {L"Flint", true, 0.5f}}));
}

namespace {

// A library list in short: sets apart by ';', a set as name:model,model, a
// '*' after a name when it is chosen (enabled).
std::vector<ModelSet> ListOf(const std::wstring& text) {
    std::vector<ModelSet> list;
    const auto named = [](std::wstring name, bool& chosen) {
        chosen = !name.empty() && name.back() == L'*';
        if (chosen) name.pop_back();
        return name;
    };
    std::wstringstream sets(text);
    std::wstring setText;
    while (std::getline(sets, setText, L';')) {
        const size_t colon = setText.find(L':');
        ModelSet& set = list.emplace_back();
        set.name = named(setText.substr(0, colon), set.enabled);
        if (colon == std::wstring::npos) continue;
        std::wstringstream models(setText.substr(colon + 1));
        std::wstring modelText;
        while (std::getline(models, modelText, L',')) {
            ModelEntry& entry = set.models.emplace_back();
            entry.name = named(modelText, entry.enabled);
        }
    }
    return list;
}

std::wstring TextOf(const std::vector<ModelSet>& list) {
    std::wstring text;
    for (const ModelSet& set : list) {
        if (!text.empty()) text += L';';
        text += set.name + (set.enabled ? L"*" : L"");
        for (size_t k = 0; k < set.models.size(); ++k)
            text += (k ? L"," : L":") + set.models[k].name + (set.models[k].enabled ? L"*" : L"");
    }
    return text;
}

std::vector<LibrarySet> LibraryOf(const std::wstring& text) {
    std::vector<LibrarySet> library;
    for (const ModelSet& set : ListOf(text)) {
        library.emplace_back(set.name, set.name + L".max", L"", L"");
        for (const ModelEntry& entry : set.models) library.back().AddModel(entry.name);
    }
    return library;
}

}  // namespace

// Lists saved apart (a group made while a set was missing, by a version that
// listed only the library's sets; damaged files) open on shared places: what
// any list keeps, every list holds at one place, not chosen where it lacked
// it. A library record keeps naming the set that the first list covering its
// index held there; an index no list covers names no set.
TEST(LibraryListsTest, ListsSavedApartOpenOnSharedPlacesAndRecordsKeepTheirSets) {
    struct Case {
        const char* name;
        const wchar_t* library;
        std::vector<std::wstring> saved;
        std::vector<int32_t> records;
        std::vector<std::wstring> opened;
        std::vector<int32_t> named;
    };
    const std::vector<Case> cases = {
        {"a group without the kept set first, the set back",
         L"Aardvark:Moss;Alpha:Rock;Beta:Pebble",
         {L"Alpha*:Rock*", L"Alpha:Rock;Beta*:Pebble*"},
         {1, 0},
         {L"Aardvark:Moss;Alpha*:Rock*;Beta:Pebble", L"Aardvark:Moss;Alpha:Rock;Beta*:Pebble*"},
         {2, 1}},
        {"a group without the kept set first, the set still missing",
         L"Aardvark:Moss;Alpha:Rock",
         {L"Alpha*:Rock*", L"Alpha:Rock;Beta*:Pebble*"},
         {1},
         {L"Aardvark:Moss;Alpha*:Rock*;Beta:Pebble", L"Aardvark:Moss;Alpha:Rock;Beta*:Pebble*"},
         {2}},
        {"a shorter list first: an index past it names the longer list's set",
         L"Alpha:Rock",
         {L"Alpha:Rock;Gamma*:Fern*", L"Alpha:Rock;Gamma:Fern;Beta*:Pebble*"},
         {1, 2},
         {L"Alpha:Rock;Gamma*:Fern*;Beta:Pebble", L"Alpha:Rock;Gamma:Fern;Beta*:Pebble*"},
         {1, 2}},
        {"kept sets of one name match in their order",
         L"Alpha:Rock",
         {L"Alpha:Rock;Twin*:Stone*;Twin:Stone", L"Alpha:Rock;Twin:Stone*"},
         {2},
         {L"Alpha:Rock;Twin*:Stone*;Twin:Stone", L"Alpha:Rock;Twin:Stone*;Twin:Stone"},
         {2}},
        {"a kept model of a library set",
         L"Alpha:Rock",
         {L"Alpha*:Rock", L"Alpha*:Rock,Flint*"},
         {0},
         {L"Alpha*:Rock,Flint", L"Alpha*:Rock,Flint*"},
         {0}},
        {"an index no list covers names no set",
         L"Aardvark:Moss;Alpha:Rock",
         {L"Alpha*:Rock*", L""},
         {0, 1, 5},
         {L"Aardvark:Moss;Alpha*:Rock*", L"Aardvark:Moss;Alpha:Rock"},
         {1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GroupEntry> groups;
        for (const std::wstring& list : c.saved) {
            groups.push_back({static_cast<GroupId>(groups.size()), std::make_unique<Group>()});
            groups.back()->modelSets[PreloadedSets] = ListOf(list);
        }
        std::vector<ModelRecord> records(c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].fromLibrary = true;
            records[i].libraryIndex = c.records[i];
        }
        MatchLibraryLists(groups, records, LibraryOf(c.library));
        for (size_t g = 0; g < groups.size(); ++g)
            EXPECT_EQ(WideToUtf8(TextOf(groups[g]->modelSets[PreloadedSets])),
                      WideToUtf8(c.opened[g]))
                << "group " << g;
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].libraryIndex, c.named[i]) << "record " << i;
    }
}

// A list made from the library alone takes the kept places of the object's
// lists, not chosen; a list that holds them already is left as it is.
TEST(LibraryListsTest, AListMadeFromTheLibraryTakesTheKeptPlacesOnce) {
    const std::vector<LibrarySet> library = LibraryOf(L"Alpha:Rock;Gamma:Fern");
    const std::vector<ModelSet> places = ListOf(L"Alpha:Rock*,Flint*;Gamma*:Fern;Beta*:Pebble*");
    struct Case {
        const char* name;
        std::wstring list;
        bool modelsEnabled;
        std::wstring made;
    };
    for (const Case& c : {
             Case{"a new group's, its models offered", L"Alpha:Rock*;Gamma:Fern*", true,
                  L"Alpha:Rock*,Flint*;Gamma:Fern*;Beta:Pebble*"},
             Case{"a preset's group's", L"Alpha*:Rock*;Gamma:Fern", false,
                  L"Alpha*:Rock*,Flint;Gamma:Fern;Beta:Pebble"},
             Case{"one that holds them already", L"Alpha:Rock,Flint*;Gamma:Fern;Beta:Pebble", false,
                  L"Alpha:Rock,Flint*;Gamma:Fern;Beta:Pebble"},
         }) {
        std::vector<ModelSet> list = ListOf(c.list);
        ShareKeptPlaces(list, places, library, c.modelsEnabled);
        EXPECT_EQ(WideToUtf8(TextOf(list)), WideToUtf8(c.made)) << c.name;
    }
}
