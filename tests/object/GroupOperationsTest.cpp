/*
 * Exercises the scatter object's group list and presets through its public operations. Each test
 * starts from a fresh Tessmoor made in SetUp and shapes its groups with MakeGroups or direct field
 * writes. It then calls one operation and checks the group names, the active index, the naming
 * counter, any pending sample deletions and the UI hooks counted by a HookRecorder. Preset files
 * go to a per-process temporary folder that TearDown removes, along with the scene and the
 * configured presets, so no case sees another's files or presets. Messages shown to the user are
 * read back from the event log, which SetUp clears.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestModule.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"

using namespace Cobblane;

namespace {

using DistributionLibrary::Sample;

class GroupOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared first so that the message-box counts below see only this test's events.
        WinStandIn::ResetEventLog();
        std::filesystem::create_directories(folder);
        // A new object starts with one group, "Group 0", active, as the first test checks.
        object = new Tessmoor(false);
    }
    void TearDown() override {
        // Only the fixture's object is deleted here; a test that makes a second object deletes it
        // itself.
        object->DeleteThis();
        std::filesystem::remove_all(folder);
        HostApp::ResetScene();
        // Presets pushed into the shared configuration would otherwise stay for the next test, and
        // PresetByIndexChecksTheIndex relies on a list of exactly one.
        PluginConfig::Get().presets.clear();
    }

    // The file's path in Windows form, as the file dialogs hand it over.
    std::wstring PathOf(const std::string& name) const {
        // A backslash separator, while WriteFile uses '/': LoadingAPresetFile writes through one
        // and loads through the other, so the object must resolve both to the same file.
        return Utf8ToWide(folder + "\\" + name);
    }
    void WriteFile(const std::string& name, const std::string& content) const {
        // The stream is a temporary, so the file is flushed and closed before the statement ends;
        // empty content still creates an empty file.
        std::ofstream(folder + "/" + name) << content;
    }

    // Groups named A, B, C, ... with n samples each, the counter left at 10.
    void MakeGroups(int count, int samples = 0) {
        // Cleared first, so the object's default group does not stay ahead of A.
        object->groups.clear();
        for (int i = 0; i < count; ++i) {
            auto group = object->NewGroup();
            group->name = std::wstring(1, static_cast<wchar_t>(L'A' + i));
            group->samples.resize(static_cast<size_t>(samples));
            object->AdoptGroup(std::move(group));
        }
        // With no groups the index is -1, the value the tests treat as no active group.
        object->activeGroupIndex = count > 0 ? 0 : -1;
        // Kept apart from the group count so a test can tell whether an operation reads, bumps or
        // keeps the counter; ApplyPreset, for one, leaves it at 10.
        object->nextGroupNumber = 10;
    }

    std::wstring Names() const {
        std::wstring names;
        // Each name is followed by a comma, the last one too: groups A and B give "A,B,".
        for (const GroupEntry& entry : object->groups) names += entry->name + L",";
        return names;
    }

    // A pending deletion that took the first sample of every group.
    void DeleteFirstSamples() {
        // Called before the keep bits are written, which are indexed by group id and then by
        // sample.
        object->BeginSampleDeletion();
        UndoStep step;
        for (const GroupEntry& entry : object->groups) {
            // One cleared bit per group plus one undo step listing every pair stands for a single
            // deletion that took sample 0 from each group.
            object->deletion.keepBits[entry.id][0] = false;
            step.deletedSamples.emplace_back(entry.id, 0);
        }
        object->deletion.undoStack.push_back(step);
    }

    // The process id keeps concurrent runs of the suite apart.
    const std::string folder = std::filesystem::temp_directory_path().string() + "/groupops_" +
                               std::to_string(::getpid());
    Tessmoor* object = nullptr;
};

TEST_F(GroupOperationsTest, AddAndCopyNameGroupsFromTheCounter) {
    ASSERT_EQ(object->groups.size(), 1u);
    EXPECT_EQ(object->groups[0]->name, L"Group 0");
    EXPECT_EQ(object->activeGroupIndex, 0);
    object->AddGroup();
    object->CloneActiveGroup();
    object->AddGroup();
    // The counter goes 1, 2, 3, 4: AddGroup takes 1, the copy takes 2 without showing it, since it
    // is named after its source, and the next AddGroup takes 3.
    EXPECT_EQ(Names(), L"Group 0,Group 1,Group 0 (Copy),Group 3,");
    EXPECT_EQ(object->nextGroupNumber, 4);
    // Neither adding nor copying moves the selection.
    EXPECT_EQ(object->activeGroupIndex, 0);
}

TEST_F(GroupOperationsTest, CopyTakesTheSettingsButNotTheStateOfTheSource) {
    Group& source = *object->groups[0];
    source.frozen = true;
    source.visible = false;
    source.samples.resize(3);
    source.displayOrder = {2, 0, 1};
    source.maxRadius = 4.0;
    source.minDistance = 2.5f;
    source.seed = 77;
    source.maskTexture = {true, true, TextureSlot(2, L"mask")};
    source.randomOrientation = false;
    source.modelSets[LayerObjects].emplace_back(L"Layer", L"", L"");

    const Group* copy = object->CloneActiveGroup();
    ASSERT_EQ(object->groups.size(), 2u);
    ASSERT_EQ(object->groups[1].get(), copy);
    EXPECT_EQ(copy->name, L"Group 0 (Copy)");
    // Settings (distances, seed, mask, orientation, model sets) carry over; frozen, visible,
    // samples, display order and maxRadius return to a new group's values.
    EXPECT_FALSE(copy->frozen);
    EXPECT_TRUE(copy->visible);
    EXPECT_TRUE(copy->samples.empty());
    EXPECT_TRUE(copy->displayOrder.empty());
    EXPECT_EQ(copy->maxRadius, 0.0);
    EXPECT_EQ(copy->minDistance, 2.5f);
    EXPECT_EQ(copy->seed, 77);
    EXPECT_TRUE(copy->maskTexture.use);
    EXPECT_EQ(copy->maskTexture.slot.id, 2);
    EXPECT_FALSE(copy->randomOrientation);
    ASSERT_EQ(copy->modelSets[LayerObjects].size(), 1u);
    EXPECT_EQ(copy->modelSets[LayerObjects][0].name, L"Layer");
}

TEST_F(GroupOperationsTest, CopyWithoutAnActiveGroupAppendsANewUnnamedGroup) {
    object->groups[0]->minDistance = 9.0f;
    // 5 is past the single group, so the selection is dropped to -1 rather than kept.
    object->SelectGroup(5);
    ASSERT_EQ(object->activeGroupIndex, -1);
    const Group* copy = object->CloneActiveGroup();
    EXPECT_EQ(copy->name, L"");
    EXPECT_EQ(copy->minDistance, Group().minDistance);
    // With nothing to copy, a default Group is appended with an empty name and default distances,
    // yet the counter still advances from 1 to 2.
    EXPECT_EQ(object->nextGroupNumber, 2);
    EXPECT_EQ(object->activeGroupIndex, -1);
}

// Each operation on five groups A to E with the given active index. An index
// read from a scene file may name no group: it is never used, and it stays.
TEST_F(GroupOperationsTest, OperationsOnTheActiveGroup) {
    struct Case {
        const char* label;
        int32_t active;
        std::function<void(Tessmoor&)> operation;
        const wchar_t* names;
        int32_t activeAfter;
        int statistics;  // RebuildStatistics calls
    };
    // Moving past either end keeps the order and rebuilds no statistics; deleting the last row
    // moves the index back onto the new last row, 4 to 3.
    const Case cases[] = {
        {"move up", 2, [](Tessmoor& o) { o.MoveActiveGroupUp(); }, L"A,C,B,D,E,", 1, 1},
        {"move the first up", 0, [](Tessmoor& o) { o.MoveActiveGroupUp(); }, L"A,B,C,D,E,", 0, 0},
        {"move down", 2, [](Tessmoor& o) { o.MoveActiveGroupDown(); }, L"A,B,D,C,E,", 3, 1},
        {"move the last down", 4, [](Tessmoor& o) { o.MoveActiveGroupDown(); }, L"A,B,C,D,E,", 4,
         0},
        {"rename", 1, [](Tessmoor& o) { o.RenameActiveGroup(L"Rocks"); }, L"A,Rocks,C,D,E,", 1, 1},
        {"delete the middle", 2, [](Tessmoor& o) { EXPECT_TRUE(o.DeleteActiveGroup()); },
         L"A,B,D,E,", 2, 1},
        {"delete the last", 4, [](Tessmoor& o) { EXPECT_TRUE(o.DeleteActiveGroup()); },
         L"A,B,C,D,", 3, 1},
        {"select", 0, [](Tessmoor& o) { o.SelectGroup(3); }, L"A,B,C,D,E,", 3, 0},
        {"select below the last row", 1, [](Tessmoor& o) { o.SelectGroup(5); }, L"A,B,C,D,E,", -1,
         0},
        {"no active group: move up", -1, [](Tessmoor& o) { o.MoveActiveGroupUp(); },
         L"A,B,C,D,E,", -1, 0},
        {"no active group: delete", -1, [](Tessmoor& o) { EXPECT_FALSE(o.DeleteActiveGroup()); },
         L"A,B,C,D,E,", -1, 0},
        {"index past the list: move up", 7, [](Tessmoor& o) { o.MoveActiveGroupUp(); },
         L"A,B,C,D,E,", 7, 0},
        {"index past the list: move down", 5, [](Tessmoor& o) { o.MoveActiveGroupDown(); },
         L"A,B,C,D,E,", 5, 0},
        {"index past the list: rename", 5, [](Tessmoor& o) { o.RenameActiveGroup(L"X"); },
         L"A,B,C,D,E,", 5, 0},
        {"index past the list: delete", 5, [](Tessmoor& o) { EXPECT_FALSE(o.DeleteActiveGroup()); },
         L"A,B,C,D,E,", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Groups are rebuilt for each case, so every case starts from A to E whatever the previous
        // one did.
        MakeGroups(5);
        object->activeGroupIndex = c.active;
        // Made just before the operation so that the counts below cover it and not the setup.
        HookRecorder hooks;
        c.operation(*object);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(object->activeGroupIndex, c.activeAfter);
        EXPECT_EQ(hooks.Count("RebuildStatistics"), c.statistics);
        // An index at or past 5 names no group, so the operation must not store the UI into any
        // group either.
        if (c.active >= 5) {
            EXPECT_EQ(hooks.Count("StoreGroupFromUI"), 0);
        }
    }
}

TEST_F(GroupOperationsTest, DeletingTheOnlyGroupLeavesNoneActive) {
    HookRecorder hooks;
    // Deleting the last remaining group is allowed and leaves the list empty.
    EXPECT_TRUE(object->DeleteActiveGroup());
    EXPECT_TRUE(object->groups.empty());
    EXPECT_EQ(object->activeGroupIndex, -1);
    // The parameters are told to show no group, so that they store none.
    EXPECT_EQ(hooks.Count("LoadGroupIntoUI"), 1);
    EXPECT_EQ(hooks.Count("RefreshModelList"), 1);
    // Deletion gives no numbers back: the counter stays where it was.
    EXPECT_EQ(object->nextGroupNumber, 1);
}

TEST_F(GroupOperationsTest, DeletingAGroupDropsOnlyItsPendingDeletions) {
    MakeGroups(2, 3);
    DeleteFirstSamples();
    // Group B, which becomes index 0 once the active group A is deleted.
    const GroupId kept = object->groups[1].id;
    ASSERT_TRUE(object->DeleteActiveGroup());
    ASSERT_EQ(object->deletion.keepBits.size(), 1u);
    EXPECT_EQ(object->deletion.keepBits.begin()->first, kept);
    ASSERT_EQ(object->deletion.undoStack.size(), 1u);
    ASSERT_EQ(object->deletion.undoStack[0].deletedSamples.size(), 1u);
    EXPECT_EQ(object->deletion.undoStack[0].deletedSamples[0].first, kept);
    // B kept its three samples, one of them still pending deletion, so the count is 2.
    EXPECT_EQ(object->CountGroupSamples(0), 2);
}

TEST_F(GroupOperationsTest, ApplyingAPresetReplacesEveryGroupAndItsEdits) {
    MakeGroups(5, 2);
    DeleteFirstSamples();
    object->activeGroupIndex = 3;
    object->presetIndex = 4;
    // All three flags on and a try limit of 77, so the checks below can tell which options the
    // preset overrides and which it keeps.
    object->SetGenerationOptions(true, true, true, 77);
    Preset preset;
    preset.name = L"Forest";
    for (const wchar_t* name : {L"Trees", L"Grass"}) {
        preset.groups.push_back(std::make_unique<Group>());
        preset.groups.back()->name = name;
    }
    preset.groups[1]->samples.resize(4);
    preset.convexHull = false;
    preset.multithread = false;

    HookRecorder hooks;
    // The preset's groups are copied in: the object's first group is a different Group, and the
    // deletion state that named the old groups is emptied.
    EXPECT_TRUE(object->ApplyPreset(preset));
    EXPECT_EQ(Names(), L"Trees,Grass,");
    EXPECT_EQ(object->groups[1]->samples.size(), 4u);
    EXPECT_NE(object->groups[0].get(), preset.groups[0].get());
    EXPECT_EQ(object->activeGroupIndex, 0);
    EXPECT_TRUE(object->deletion.keepBits.empty());
    EXPECT_TRUE(object->deletion.undoStack.empty());
    const GenerationOptions options = object->GetGenerationOptions();
    EXPECT_FALSE(options.convexHull);
    EXPECT_FALSE(options.multithread);
    EXPECT_TRUE(options.useCollisionObjects);
    EXPECT_EQ(options.tryLimit, 77);
    // The counter and the preset index stay as they were; only ApplyPresetByIndex records an
    // index.
    EXPECT_EQ(object->nextGroupNumber, 10);
    EXPECT_EQ(object->presetIndex, 4);
    EXPECT_FALSE(object->generation.busy);
    EXPECT_EQ(hooks.Count("RefreshGroupList"), 1);
    EXPECT_EQ(hooks.Count("LoadGroupIntoUI"), 1);
    EXPECT_EQ(hooks.Count("PushGenerateOptions"), 1);
    // The preset keeps its groups for the next object that applies it.
    EXPECT_EQ(preset.groups.size(), 2u);
}

TEST_F(GroupOperationsTest, PresetByIndexChecksTheIndex) {
    Preset preset;
    preset.groups.push_back(std::make_unique<Group>());
    preset.groups.back()->name = L"Rocks";
    PluginConfig::Get().presets.push_back(preset);
    // -1, one past the single preset and a far index are all refused without touching the groups
    // or presetIndex.
    for (int index : {-1, 1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(object->ApplyPresetByIndex(index));
        EXPECT_EQ(Names(), L"Group 0,");
        EXPECT_EQ(object->presetIndex, -1);
    }
    EXPECT_TRUE(object->ApplyPresetByIndex(0));
    EXPECT_EQ(Names(), L"Rocks,");
    EXPECT_EQ(object->presetIndex, 0);
}

// Only a file that cannot be read at all is refused; one that reads as XML
// applies what it holds, even no groups.
TEST_F(GroupOperationsTest, LoadingAPresetFile) {
    struct Case {
        const char* label;
        const char* content;  // null: no file
        bool loaded;
        const wchar_t* names;
        bool convexHull;
    };
    const Case cases[] = {
        {"missing", nullptr, false, L"A,B,", false},
        {"empty", "", false, L"A,B,", false},
        {"not XML", "groups: 3", false, L"A,B,", false},
        {"broken XML", "<preset><group name=\"X\">", false, L"A,B,", false},
        {"no groups", "<preset/>", true, L"", true},
        {"one group", "<preset><group name=\"Fern\"/></preset>", true, L"Fern,", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MakeGroups(2);
        object->presetIndex = 1;
        object->SetGenerationOptions(false, false, false, 5000);
        // Removed before each case so that the missing case finds no file left by an earlier one.
        std::filesystem::remove(folder + "/p.xml");
        if (c.content) WriteFile("p.xml", c.content);
        EXPECT_EQ(object->LoadPresetFile(PathOf("p.xml")), c.loaded);
        EXPECT_EQ(Names(), c.names);
        // A loaded file turns convexHull on from false even with no parameters element; a refused
        // file leaves the options alone.
        EXPECT_EQ(object->GetGenerationOptions().convexHull, c.convexHull);
        // After a refusal the index is still the 0 MakeGroups set; after a load it is the first
        // group, or -1 when the file held none.
        EXPECT_EQ(object->activeGroupIndex, c.loaded ? (object->groups.empty() ? -1 : 0) : 0);
        // Loading from a file never changes presetIndex.
        EXPECT_EQ(object->presetIndex, 1);
    }
}

TEST_F(GroupOperationsTest, SavedPresetLoadsBackIntoAnotherObject) {
    MakeGroups(2);
    object->groups[1]->seed = 31;
    object->SetGenerationOptions(false, true, false, 5000);
    // A successful save shows nothing to the user.
    ASSERT_TRUE(object->SavePresetFile(PathOf("Forest.xml")));
    EXPECT_EQ(WinStandIn::EventCount(WinStandIn::EventKind::MessageBox), 0u);

    // A second object with its own default group; loading replaces it with the file's two groups,
    // and it is deleted here because TearDown deletes only the fixture's object.
    Tessmoor* other = new Tessmoor(false);
    ASSERT_TRUE(other->LoadPresetFile(PathOf("Forest.xml")));
    ASSERT_EQ(other->groups.size(), 2u);
    EXPECT_EQ(other->groups[1]->name, L"B");
    EXPECT_EQ(other->groups[1]->seed, 31);
    EXPECT_FALSE(other->GetGenerationOptions().convexHull);
    EXPECT_TRUE(other->GetGenerationOptions().multithread);
    other->DeleteThis();
}

TEST_F(GroupOperationsTest, SavingWithoutGroupsWritesOnlyTheParameters) {
    MakeGroups(0);
    ASSERT_TRUE(object->SavePresetFile(PathOf("empty.xml")));
    std::ifstream in(folder + "/empty.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With no groups the file holds no group element but still has the preset root and the
    // parameters.
    EXPECT_EQ(text.find("<group"), std::string::npos);
    EXPECT_NE(text.find("<preset>"), std::string::npos);
    EXPECT_NE(text.find("<parameters>"), std::string::npos);
}

TEST_F(GroupOperationsTest, APresetThatCannotBeWrittenIsReported) {
    // The subfolder named missing does not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(object->SavePresetFile(PathOf("missing\\p.xml")));
    const auto boxes = WinStandIn::Events(WinStandIn::EventKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_NE(boxes[0].text.find(L"p.xml"), std::wstring::npos);
}

}  // namespace
