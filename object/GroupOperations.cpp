// Operations that change the object's group list as a whole: copy, delete,
// move, rename and select groups, and replace them by a preset.
#include <algorithm>
#include <utility>

#include "object/LibraryLists.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "settings/PresetFile.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// The file-name part of a path, without folder and extension; both kinds of
// separator count, as a Windows path may hold either.
std::wstring FileTitle(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

}  // namespace

Group* Tessmoor::CloneActiveGroup() {
    const Group* source = ActiveGroup();
    std::unique_ptr<Group> group = NewGroup();
    if (source) {
        CopyGroupSettings(*group, *source);
        group->name = source->name + L" (Copy)";
    }
    Group* added = group.get();
    AdoptGroup(std::move(group));
    ++nextGroupNumber;
    if (groups.size() == 1) {
        activeGroupIndex = 0;
        LoadGroupIntoUI(this, ActiveGroup());
    }
    RebuildStatistics(this);
    return added;
}

bool Tessmoor::DeleteActiveGroup() {
    if (!ActiveGroup()) return false;
    const auto position = groups.begin() + activeGroupIndex;
    ForgetGroupEdits(position->id);
    groups.erase(position);
    const int32_t count = static_cast<int32_t>(groups.size());
    if (activeGroupIndex >= count) activeGroupIndex = count - 1;
    // Without a group left the controls show none, and are not stored.
    LoadGroupIntoUI(this, ActiveGroup());
    RefreshModelList(this);
    RebuildStatistics(this);
    RefreshInstancingNodes(true);
    return true;
}

void Tessmoor::MoveActiveGroupUp() {
    if (!ActiveGroup() || activeGroupIndex == 0) return;
    const size_t i = static_cast<size_t>(activeGroupIndex);
    std::swap(groups[i], groups[i - 1]);
    --activeGroupIndex;
    RebuildStatistics(this);
}

void Tessmoor::MoveActiveGroupDown() {
    if (!ActiveGroup() || static_cast<size_t>(activeGroupIndex) + 1 >= groups.size()) return;
    const size_t i = static_cast<size_t>(activeGroupIndex);
    std::swap(groups[i], groups[i + 1]);
    ++activeGroupIndex;
    RebuildStatistics(this);
}

void Tessmoor::RenameActiveGroup(const std::wstring& name) {
    Group* group = ActiveGroup();
    if (!group) return;
    group->name = name;
    ShowActiveGroupTitle(this, name);
    RebuildStatistics(this);
}

void Tessmoor::SelectGroup(int index) {
    if (Group* active = ActiveGroup()) StoreGroupFromUI(this, active);
    if (index >= 0 && static_cast<size_t>(index) < groups.size()) {
        activeGroupIndex = index;
    } else {
        activeGroupIndex = -1;
    }
    LoadGroupIntoUI(this, ActiveGroup());
    RefreshModelList(this);
}

bool Tessmoor::ApplyPreset(const Preset& preset) {
    // Viewport hit testing and display updates that run in between leave the
    // object alone while its groups are replaced.
    generation.busy = true;
    // The preset's groups list what the replaced ones kept that the library
    // lacks, so that model records of it keep naming their own set.
    std::vector<ModelSet> places;
    if (!groups.empty()) places = groups.front()->modelSets[PreloadedSets];
    for (const GroupEntry& entry : groups) ForgetGroupEdits(entry.id);
    groups.clear();
    const auto& library = PluginConfig::Get().librarySets;
    for (const auto& group : preset.groups) {
        if (!group) continue;
        auto copy = std::make_unique<Group>(*group);
        ShareKeptPlaces(copy->modelSets[PreloadedSets], places, library, false);
        AdoptGroup(std::move(copy));
    }
    activeGroupIndex = groups.empty() ? -1 : 0;
    generation.options.convexHull = preset.convexHull;
    generation.options.multithread = preset.multithread;
    RefreshGroupList(this);
    RebuildStatistics(this);
    LoadGroupIntoUI(this, ActiveGroup());
    RefreshModelList(this);
    PushGenerateOptions(this);
    generation.busy = false;
    RefreshInstancingNodes(true);
    return true;
}

bool Tessmoor::ApplyPresetByIndex(int index) {
    const auto& presets = PluginConfig::Get().presets;
    if (index < 0 || static_cast<size_t>(index) >= presets.size()) return false;
    presetIndex = index;
    return ApplyPreset(presets[static_cast<size_t>(index)]);
}

bool Tessmoor::LoadPresetFile(const std::wstring& path) {
    if (Group* active = ActiveGroup()) StoreGroupFromUI(this, active);
    Preset preset;
    // A file that cannot be read would otherwise replace every group by none.
    if (!ReadPresetFile(FileTitle(path), path, preset)) return false;
    return ApplyPreset(preset);
}

bool Tessmoor::SavePresetFile(const std::wstring& path) {
    if (Group* active = ActiveGroup()) StoreGroupFromUI(this, active);
    Preset preset;
    for (const GroupEntry& entry : groups) preset.groups.push_back(std::make_unique<Group>(*entry));
    preset.convexHull = generation.options.convexHull;
    preset.multithread = generation.options.multithread;
    if (WritePresetFile(preset, path)) return true;
    ShowErrorMessage(L"Error", L"The preset could not be written to " + path + L".");
    return false;
}

bool Tessmoor::SetTarget(INode* node) {
    ReplaceReference(TARGET_REF, node);
    ShowTargetName(this, node);
    OnTargetChanged();
    // OnTargetChanged lets go of a node that would close a loop.
    return target.node == node;
}

GenerationOptions Tessmoor::GetGenerationOptions() const { return generation.options; }

void Tessmoor::GetExportGrouping(bool& groupByGroups, bool& groupByInstances) const {
    groupByGroups = exporting.groupByGroups;
    groupByInstances = exporting.groupByInstances;
}

}  // namespace Cobblane
