// An edited object for the rollouts' tests: a plain list of groups whose
// operations do what the scatter object's do to the list and the active
// index, and that records what the rollouts asked of it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "settings/Group.h"
#include "ui/IScatterObject.h"
#include "ui/InterfaceHooks.h"
#include "ui/SelectionVolume.h"

// Each override either mirrors the scatter object's effect on the group list or records the
// request in a public field that the tests read directly.
class FakeScatterObject : public Cobblane::IScatterObject {
public:
    using Group = Cobblane::Group;

    // Counts every request. GroupAt makes this return null when active is -1 or past the end.
    Group* ActiveGroup() override {
        ++activeGroupAsked;
        return GroupAt(active);
    }
    void SetGenerationOptions(bool convexHull, bool multithread, bool useCollisionObjects,
                              int tryLimit) override {
        ++optionsSet;
        options = {convexHull, multithread, useCollisionObjects, tryLimit};
    }
    // flagsSet counts the stores, which is how the export test tells ticks and commands apart from
    // idle clicks.
    void SetExportFlags(bool byGroups, bool byInstances) override {
        ++flagsSet;
        groupByGroups = byGroups;
        groupByInstances = byInstances;
    }
    void Generate(bool onlyDeletedAreas) override {
        calls.emplace_back(onlyDeletedAreas ? "Generate only deleted areas" : "Generate");
    }
    Cobblane::IGenerationJob* GenerationJob() override { return nullptr; }

    int GroupCount() const override { return static_cast<int>(groups.size()); }
    Group* GroupAt(int index) override {
        // Any index outside 0 to count-1 gives null rather than throwing.
        return index >= 0 && index < GroupCount() ? groups[static_cast<size_t>(index)].get()
                                                  : nullptr;
    }
    int ActiveGroupIndex() const override { return active; }

    // Names come from counter, which only rises, so names are never reused. An added group becomes
    // active only when it is the first one.
    Group* AddGroup() override {
        groups.push_back(std::make_unique<Group>());
        groups.back()->name = L"Group " + std::to_wstring(counter++);
        if (groups.size() == 1) active = 0;
        return groups.back().get();
    }
    // With no active group, the copy is a default Group with no copied name or settings. The
    // counter still advances, so the next added name skips a number. For example, two groups, then
    // add ("Group 2"), then clone, leaves counter at 4.
    Group* CloneActiveGroup() override {
        auto copy = std::make_unique<Group>();
        if (Group* source = GroupAt(active)) {
            Cobblane::CopyGroupSettings(*copy, *source);
            copy->name = source->name + L" (Copy)";
        }
        groups.push_back(std::move(copy));
        ++counter;
        if (groups.size() == 1) active = 0;
        return groups.back().get();
    }
    void MoveActiveGroupUp() override {
        // This does nothing for the first row or for no active group. The active index moves with
        // the swapped group.
        if (active <= 0 || active >= GroupCount()) return;
        std::swap(groups[static_cast<size_t>(active)], groups[static_cast<size_t>(active - 1)]);
        --active;
    }
    void MoveActiveGroupDown() override {
        if (active < 0 || active + 1 >= GroupCount()) return;
        std::swap(groups[static_cast<size_t>(active)], groups[static_cast<size_t>(active + 1)]);
        ++active;
    }
    bool DeleteActiveGroup() override {
        if (active < 0 || active >= GroupCount()) return false;
        // Erasing the last row makes the new last row active. Erasing the only row leaves
        // GroupCount() - 1 = -1, meaning none.
        groups.erase(groups.begin() + active);
        if (active >= GroupCount()) active = GroupCount() - 1;
        return true;
    }
    void RenameActiveGroup(const std::wstring& name) override {
        if (Group* group = GroupAt(active)) {
            group->name = name;
            // Calls the rollout's hook as the scatter object does, so a test sees the title change
            // through the rollout.
            Cobblane::ShowActiveGroupTitle(this, name);
        }
    }
    void SelectGroup(int index) override {
        // Every request is recorded, even for an out-of-range index, which clears the active group
        // to -1.
        selected.push_back(index);
        active = index >= 0 && index < GroupCount() ? index : -1;
    }
    bool SetGroupFrozen(int index, bool frozen) override {
        Group* group = GroupAt(index);
        if (!group) return false;
        group->frozen = frozen;
        // The hook runs only after a successful change, so the rollout's row follows the group's
        // frozen flag.
        Cobblane::SetGroupRowFrozen(this, index, frozen);
        return true;
    }
    void RefreshInstancingNodes(bool) override { ++refreshes; }
    // Only the node set in ownNode is refused; every other node is accepted.
    bool IsValidTarget(INode* node) override { return node != ownNode; }
    bool SetTarget(INode* node) override {
        target = node;
        return true;
    }
    const std::vector<Cobblane::TextureSlot>& TextureSlots() const override { return slots; }
    // The same stored interval is returned whatever time is asked.
    Interval ObjectValidity(TimeValue) override { return validity; }
    bool BeginSampleDeletion() override {
        ++deletionsBegun;
        return true;
    }
    bool DeleteSamplesInVolume(const Cobblane::SelectionVolume& volume) override {
        volumes.push_back(volume);
        return true;
    }
    bool DeleteNearestSample(const Ray& ray) override {
        clicks.push_back(ray);
        return true;
    }
    bool DeleteSamplesByBrush(const Ray& ray, double brushSize) override {
        strokes.push_back({ray, brushSize});
        return true;
    }
    bool RebuildSampleGrid(double cellSize) override {
        gridBuilds.push_back(cellSize);
        return true;
    }
    void ClearSampleGrid() override { ++gridClears; }
    bool UndoLastDeletion() override {
        calls.emplace_back("UndoLastDeletion");
        return true;
    }
    bool CommitDeletions() override {
        calls.emplace_back("CommitDeletions");
        return true;
    }
    // counts is filled by tests per group index; any index it does not cover counts 0.
    int CountGroupSamples(int index) const override {
        return index >= 0 && index < static_cast<int>(counts.size())
                   ? counts[static_cast<size_t>(index)]
                   : 0;
    }
    void RefreshAllModelSources() override { ++sourceRefreshes; }

    INode* TargetNode() override { return target; }
    void GetGenerationOptions(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                              int& tryLimit) const override {
        convexHull = options.convexHull;
        multithread = options.multithread;
        useCollisionObjects = options.useCollisionObjects;
        tryLimit = options.tryLimit;
    }
    // As the scatter object does: the same options again change nothing once
    // options were set; anything else is stored and redrawn.
    void GetDisplayOptions(bool& placeholders, int32_t& index, bool& limit,
                           float& fraction) const override {
        placeholders = display.placeholders;
        index = display.index;
        limit = display.limit;
        fraction = display.fraction;
    }
    std::vector<std::wstring> PlaceholderNames() const override { return {L"Box", L"Plane"}; }
    bool SetDisplayOptions(bool placeholders, int32_t index, bool limit,
                           float fraction) override {
        // Exact == comparison, including on fraction, decides whether the call counts as a redraw.
        if (displaySet && placeholders == display.placeholders && index == display.index &&
            limit == display.limit && fraction == display.fraction)
            return false;
        display = {placeholders, index, limit, fraction};
        displaySet = true;
        ++displayRedraws;
        return true;
    }
    // Reads back the fields that SetExportFlags writes.
    void GetExportGrouping(bool& byGroups, bool& byInstances) const override {
        byGroups = groupByGroups;
        byInstances = groupByInstances;
    }
    void ConvertToMesh() override { calls.push_back("ConvertToMesh"); }
    void ConvertToInstances() override { calls.push_back("ConvertToInstances"); }
    // This method is const, which is why exportedTo is declared mutable.
    bool ExportMatrices(const std::wstring& path) const override {
        exportedTo.push_back(path);
        return true;
    }
    int PresetIndex() const override { return presetIndex; }
    bool ApplyPresetByIndex(int index) override {
        presetIndex = index;
        // The index goes into the call label, so call order and arguments are checked in one
        // vector.
        calls.push_back("ApplyPresetByIndex " + std::to_string(index));
        return true;
    }
    bool LoadPresetFile(const std::wstring& path) override {
        loadedFrom.push_back(path);
        return true;
    }
    bool SavePresetFile(const std::wstring& path) override {
        savedTo.push_back(path);
        return true;
    }

    // unique_ptr keeps each Group at one address while swaps and erases reorder the list, so
    // returned pointers stay usable until their own group is erased.
    std::vector<std::unique_ptr<Group>> groups;
    // -1 means no active group; the move and delete operations test against it.
    int active = -1;
    int counter = 0;
    std::vector<int> selected;
    int activeGroupAsked = 0;
    int optionsSet = 0;
    int flagsSet = 0;
    int refreshes = 0;
    // The node that shows the object, which the pick must refuse.
    INode* ownNode = nullptr;
    INode* target = nullptr;
    std::vector<Cobblane::TextureSlot> slots;
    // What the delete tools asked, and what the object answers them.
    Interval validity = FOREVER;
    int deletionsBegun = 0;
    std::vector<Cobblane::SelectionVolume> volumes;
    std::vector<Ray> clicks;
    std::vector<std::pair<Ray, double>> strokes;
    std::vector<double> gridBuilds;
    int gridClears = 0;
    std::vector<std::string> calls;
    // Sample counts per group index, read by CountGroupSamples.
    std::vector<int> counts;

    // A fresh object reports these defaults. They are what the Generate rollout shows when opened,
    // as "x--x- 5000".
    struct Options {
        bool convexHull = true;
        bool multithread = true;
        bool useCollisionObjects = false;
        int tryLimit = 5000;
    };
    struct Display {
        bool placeholders = false;
        int32_t index = -1;
        bool limit = false;
        float fraction = 1.0f;
    };
    Options options;
    Display display;
    // False until the first SetDisplayOptions, so the first call always stores and redraws.
    bool displaySet = false;
    int displayRedraws = 0;
    bool groupByGroups = false;
    bool groupByInstances = false;
    int presetIndex = -1;
    // The paths the file commands were given.
    mutable std::vector<std::wstring> exportedTo;
    std::vector<std::wstring> loadedFrom;
    std::vector<std::wstring> savedTo;
    int sourceRefreshes = 0;
};
