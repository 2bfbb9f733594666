// What the rollouts may ask of the scatter object they edit. The scatter
// object implements it; the rollouts know nothing else of it, so ui/ builds
// without object/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_sdk.h"
#include "settings/TextureBlock.h"

namespace Cobblane {

struct Group;
class IGenerationJob;
struct SelectionVolume;

class IScatterObject {
public:
    // The active group, null when the active index names none.
    virtual Group* ActiveGroup() = 0;
    // The Generate rollout's options, passed to every later generation.
    virtual void SetGenerationOptions(bool convexHull, bool multithread, bool useCollisionObjects,
                                      int tryLimit) = 0;
    // The Convert / Export rollout's grouping flags.
    virtual void SetExportFlags(bool groupByGroups, bool groupByInstances) = 0;
    // Appends a new group from the defaults and returns it.
    virtual Group* AddGroup() = 0;
    // The Generate button (false) and the regenerate button (true).
    virtual void Generate(bool onlyDeletedAreas) = 0;
    // The running generation, null between generations.
    virtual IGenerationJob* GenerationJob() = 0;

    // The groups in display order, and the active index (-1 for none; it
    // may name no group when a scene file stored one out of range).
    virtual int GroupCount() const = 0;
    virtual Group* GroupAt(int index) = 0;
    virtual int ActiveGroupIndex() const = 0;

    // The group operations the Groups rollout runs.
    virtual Group* CloneActiveGroup() = 0;
    virtual void MoveActiveGroupUp() = 0;
    virtual void MoveActiveGroupDown() = 0;
    virtual bool DeleteActiveGroup() = 0;
    virtual void RenameActiveGroup(const std::wstring& name) = 0;
    virtual void SelectGroup(int index) = 0;
    // Sets the group's frozen flag with its row and parameter controls.
    virtual bool SetGroupFrozen(int index, bool frozen) = 0;
    // Has the host show the object again, and redraw the views when asked.
    virtual void RefreshInstancingNodes(bool redraw) = 0;
    // The target material's bitmap textures a texture rule can use, in the
    // material's slot order.
    virtual const std::vector<TextureSlot>& TextureSlots() const = 0;
    // Reads every group's named-selection, layer and container sets from the
    // scene again, keeping the user's choices for what still exists.
    virtual void RefreshAllModelSources() = 0;

    // The target pick: whether the node may be the target (not a node
    // showing the object, nor under one), and making it the target.
    virtual bool IsValidTarget(INode* node) = 0;
    virtual bool SetTarget(INode* node) = 0;
    // The Target Mesh rollout's target (null for none).
    virtual INode* TargetNode() = 0;
    // The options stored in the object, which the Generate rollout shows.
    virtual void GetGenerationOptions(bool& convexHull, bool& multithread,
                                      bool& useCollisionObjects, int& tryLimit) const = 0;
    // The Display rollout. Storing options that differ from the object's (or
    // the first ones) redraws; the same ones again change nothing (false).
    virtual void GetDisplayOptions(bool& placeholders, int32_t& index, bool& limit,
                                   float& fraction) const = 0;
    virtual std::vector<std::wstring> PlaceholderNames() const = 0;
    virtual bool SetDisplayOptions(bool placeholders, int32_t index, bool limit,
                                   float fraction) = 0;
    // The Convert / Export rollout's commands; each reports its own failures.
    virtual void GetExportGrouping(bool& groupByGroups, bool& groupByInstances) const = 0;
    virtual void ConvertToMesh() = 0;
    virtual void ConvertToInstances() = 0;
    virtual bool ExportMatrices(const std::wstring& path) const = 0;
    // The Presets rollout: the configuration preset last chosen (-1 for
    // none), and the preset operations.
    virtual int PresetIndex() const = 0;
    virtual bool ApplyPresetByIndex(int index) = 0;
    virtual bool LoadPresetFile(const std::wstring& path) = 0;
    virtual bool SavePresetFile(const std::wstring& path) = 0;

    // The delete tools start only while the current time lies in it.
    virtual Interval ObjectValidity(TimeValue t) = 0;
    // Sample deletion by the "Modify Group Distribution" rollout and its tools.
    virtual bool BeginSampleDeletion() = 0;
    virtual bool DeleteSamplesInVolume(const SelectionVolume& volume) = 0;
    virtual bool DeleteNearestSample(const Ray& ray) = 0;
    virtual bool DeleteSamplesByBrush(const Ray& ray, double brushSize) = 0;
    virtual bool RebuildSampleGrid(double cellSize) = 0;
    virtual void ClearSampleGrid() = 0;
    virtual bool UndoLastDeletion() = 0;
    virtual bool CommitDeletions() = 0;
    // Present samples of the group at index, for the Statistics rollout.
    virtual int CountGroupSamples(int index) const = 0;

protected:
    ~IScatterObject() = default;
};

}  // namespace Cobblane
