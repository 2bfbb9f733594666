// The scatter object. Declared once here; its state and operations are split
// by role, one file pair each, so that each role's members live in one place.
// Role: state struct (member of Tessmoor) -> file defining the role's members.
//
//   core, groups, presets:     groups etc. below   -> Tessmoor.cpp, TessmoorReferences.cpp
//                                                     (references), GroupOperations.cpp
//   target and model sources:  TargetState (target) -> TargetState.cpp
//   model records, library:    ModelState (models) -> ModelState.cpp
//   Generate and its result:   GenerationState (generation) -> GenerationState.cpp
//   generation job:            AlgorithmWorkerThread.h/.cpp, held through a
//                              unique_ptr in GenerationState
//   progress, texture sources: ReportProgressGui.h/.cpp, BitmapTextureSource.h/.cpp
//   viewport display:          DisplayState (display) -> DisplayState.cpp
//   deletion and undo:         DeletionState (deletion) -> DeletionState.cpp
//   conversion:                Conversion.h/.cpp (grouping flags in ExportState)
//   matrix export:             ExportState (exporting) -> ExportState.cpp
//   render hand-off:           RenderState (render) -> RenderState.cpp
//   clone, rescale:            ClonesAndCreation.cpp
//   creation by mouse, editing: CreationAndEditing.cpp
//   reference messages:        ReferenceMessages.cpp
//   scene-file chunks:         SceneFileChunks.cpp
//   node helpers:              NodeHelpers.h/.cpp
//   sample placement:          SamplePlacement.h/.cpp
//
// A role without state yet gets its header with its first field. State kept
// per group outside the group is keyed by GroupId (GroupEntry.h), never by a
// Group pointer. The rollouts see the object only as IScatterObject (ui/).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_sdk.h"
#include "object/CobblaneRenderInterface.h"
#include "object/Conversion.h"
#include "object/DeletionState.h"
#include "object/DisplayState.h"
#include "object/ExportState.h"
#include "object/GenerationState.h"
#include "object/GroupEntry.h"
#include "object/ModelState.h"
#include "object/RenderState.h"
#include "object/TargetState.h"
#include "settings/Group.h"
#include "settings/Preset.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutList.h"
#include "ui/SelectionVolume.h"
#include "win_api.h"

namespace Cobblane {

inline Class_ID TESSMOOR_CLASS_ID() { return Class_ID(0x5de96704, 0x47bf1311); }

class Tessmoor : public SimpleObject2,
                 public MaxSDK::Graphics::IObjectDisplay2,
                 public CobblaneRenderInterface,
                 public IScatterObject {
public:
    // Reference slots below 4; model node slot i is 4 + i, library node slot
    // k is 4 + M + k (M model records).
    enum {
        PARAMETERS_REF = 0,
        TARGET_REF = 1,
        MATERIAL_REF = 2,
        LAYER_REF = 3,
        FIRST_MODEL_REF = 4
    };

    // A loading object waits for the scene file; a new one gets a group and a
    // display material. Both listen for export notifications.
    explicit Tessmoor(bool loading);
    ~Tessmoor() override;

    // Identity and host overrides. Interfaces by number stay the host's.
    using SimpleObject2::GetInterface;
    BaseInterface* GetInterface(Interface_ID id) override;
    void DeleteThis() override { delete this; }
    void GetClassName(MSTR& s) override;
    Class_ID ClassID() override { return TESSMOOR_CLASS_ID(); }
    int NumSubs() override { return 0; }
    Animatable* SubAnim(int) override { return parameters; }
    MSTR SubAnimName(int) override;
    BOOL IsAnimated() override;
    int NumParamBlocks() override { return 0; }
    // The parameter slot is never set, so there is no block to give.
    IParamBlock2* GetParamBlock(int) override { return nullptr; }
    IParamBlock2* GetParamBlockByID(short) override { return nullptr; }
    void Snap(TimeValue, INode*, SnapInfo*, IPoint2*, ViewExp*) override {}
    const MCHAR* GetObjectName() override;
    void InitNodeName(MSTR& s) override;
    void SetGenUVW(BOOL) override {}
    int IntersectRay(TimeValue, Ray&, float&, Point3&) override { return 0; }
    // The object itself: evaluating it builds no mesh.
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    Interval ObjectValidity(TimeValue) override { return ivalid; }
    void BuildMesh(TimeValue t) override;

    // Creation by mouse and editing (CreationAndEditing.cpp). The creation
    // callback places the object at the press and sizes its icon by the drag;
    // a release closer than 0.1 to the press makes no object.
    CreateMouseCallBack* GetCreateMouseCallBack() override;
    // Hands the object to the rollouts and shows them; nothing while edit-busy.
    void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
    // Takes the rollouts' values back, then removes them; nothing while edit-busy.
    void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;

    // Viewport display (DisplayState.cpp). The legacy outline of the
    // configuration's viewport shape, drawn at the icon size; returns 0.
    int Display(TimeValue t, INode* node, ViewExp* vpt, int flags) override;
    // 1 when the region meets the icon square; 0 while busy or for a view
    // that is missing or dead (reported to the host's assertion handler).
    int HitTest(TimeValue t, INode* node, int type, int crossing, int flags, IPoint2* p,
                ViewExp* vpt) override;
    // The content box.
    void GetLocalBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box) override;
    // The content box; the transform and selection flag are not applied.
    void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
    // The content box grown by the icon square, in the object's space.
    void GetLocalBoxWithIcon(TimeValue t, INode* node, ViewExp* vpt, Box3& box);
    // The box with icon through the node's object transform at the current time.
    void GetWorldBoundBox(TimeValue t, INode* node, ViewExp* vpt, Box3& box) override;
    // The icon square from the icon size.
    void BuildIconMesh();
    void SetIconSize(float size);
    void SetIconCorner(const Point3& corner);

    // The display interface's operations are the object's own.
    unsigned long GetObjectDisplayRequirement() const override;
    bool PrepareDisplay(const MaxSDK::Graphics::UpdateDisplayContext& displayContext) override;
    // The instance items, unless animated models at a new display time leave
    // them to the per-view update (false, nothing added).
    bool UpdatePerNodeItems(
        const MaxSDK::Graphics::UpdateDisplayContext& displayContext,
        MaxSDK::Graphics::UpdateNodeContext& nodeContext,
        MaxSDK::Graphics::IRenderItemContainer& targetRenderItemContainer) override;
    // Only for animated models at a new display time, and never while busy:
    // reads the models again, then the instance items.
    bool UpdatePerViewItems(
        const MaxSDK::Graphics::UpdateDisplayContext& displayContext,
        MaxSDK::Graphics::UpdateNodeContext& nodeContext,
        MaxSDK::Graphics::UpdateViewContext& viewContext,
        MaxSDK::Graphics::IRenderItemContainer& targetRenderItemContainer) override;
    // Prepares the meshes to be drawn: the chosen placeholder shape, or every
    // model's mesh, read again from its node first when animated at a new
    // display time. Always true.
    bool PrepareModelDisplay(const MaxSDK::Graphics::UpdateDisplayContext& displayContext,
                             bool animated);
    // Adds one instanced item per model item over the shown samples of that
    // model, and one decorated edge overlay per sample. False with nothing
    // added when a mesh cannot make its items.
    bool UpdateInstanceRenderItems(
        const MaxSDK::Graphics::UpdateDisplayContext& displayContext,
        MaxSDK::Graphics::UpdateNodeContext& nodeContext,
        MaxSDK::Graphics::IRenderItemContainer& targetRenderItemContainer);
    // True when placeholders are asked for and the index names a shape.
    bool UsesPlaceholders() const;
    // How many entries of the group's display order are shown.
    int32_t ShownSampleCount(const Group& group) const;
    // Builds the shown samples' instance transforms per model for a node of
    // world matrix world, unless those built last still hold.
    void UpdateShownInstances(const MaxSDK::Graphics::Matrix44& world, bool placeholders);
    // Stores the options and refreshes the nodes when any changed; false when
    // nothing did.
    bool SetDisplayOptions(bool placeholders, int32_t index, bool limit, float fraction) override;
    // Stores the options with no test and no refresh.
    void StoreDisplayOptions(bool placeholders, int32_t index, bool limit, float fraction,
                             int32_t count);

    // Render meshes and the render hand-off (RenderState.cpp). Render
    // samples are the present samples of the visible groups, in order.
    // Hands the model nodes and one world transform per render record and
    // per node showing the object to a new instancer object, made by class
    // ID through the host, and gives it a node for the render; nothing is
    // handed over when no such class answers. A render begun again first
    // deletes the node of the last one. 0.
    int RenderBegin(TimeValue t, ULONG flags = 0) override;
    // Deletes the render node (and so the instancer's object) while the
    // scene still has it and empties the render data. 0.
    int RenderEnd(TimeValue t) override;
    // The render samples' count; 0 while render meshes are off.
    int NumberOfRenderMeshes() override;
    // The model's mesh of render sample meshNumber, which the model record
    // keeps (needDelete false); null for a sample whose model index names no
    // record, or a number out of range.
    Mesh* GetMultipleRenderMesh(TimeValue t, INode* node, View& view, BOOL& needDelete,
                                int meshNumber) override;
    // The sample's transform in the node's object space, valid forever; for
    // a sample without a mesh, meshTM is left alone and the validity is NEVER.
    void GetMultipleRenderMeshTM(TimeValue t, INode* node, View& view, int meshNumber,
                                 Matrix3& meshTM, Interval& meshTMValid) override;
    // Rebuilds the render model nodes (the records' nodes, in record order,
    // skipping records without one) and one render record per render sample
    // whose model has a node. True.
    bool BuildRenderData();
    // The model index of render sample i; -1 out of range or when it names
    // no model record.
    int32_t GetRenderSampleModel(int i);
    // The sample's host matrix; false where GetRenderSampleModel is -1.
    bool GetRenderSampleTM(int i, Matrix3& out);

    // Render data for other plug-ins; empty between renders.
    uint64_t GetModelNodeCount() override { return render.modelNodes.size(); }
    INode** GetModelNodes() override { return render.modelNodes.data(); }
    uint64_t GetInstanceCount() override { return render.records.size(); }
    RenderInstanceRecord* GetInstances() override { return render.records.data(); }

    // Scene files (SceneFileChunks.cpp). Save answers the first failing
    // write's result; Load answers IO_ERROR for a version it does not know.
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // Follows deletions and changes of the target, the model and library
    // nodes, the display material and the layer (ReferenceMessages.cpp).
    // Always answers REF_SUCCEED, so every message goes on.
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message, BOOL propagate) override;

    // References: 4 + M + L slots (M model records, L library map entries).
    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;

    // Model and library node slots.
    void SetModelNode(int32_t i, INode* node);
    INode* GetModelNode(int32_t i);
    void SetLibraryNode(int32_t k, INode* node);
    INode* GetLibraryNode(int32_t k);

    // Model records. Appends a record made from the node, its footprint and
    // the map entry (sourceType, setIndex, modelIndex); the collision mesh is
    // the "_cbcollision" proxy's when that option is on and the proxy has one.
    // False, after a warning box, when the node has no usable mesh; false
    // without a node.
    bool AddModelFromNode(INode* node, int32_t sourceType, int32_t setIndex, int32_t modelIndex,
                          const std::wstring& name, std::vector<ModelRecord>& records,
                          std::vector<DistributionLibrary::ModelFootprint>& footprints,
                          std::map<ModelKey, int32_t>& modelMap);
    // Records every model that an enabled, unfrozen group can use, merging the
    // library models not yet in the scene as hidden nodes on the object's layer.
    // True when the model map is not empty afterwards.
    bool LoadLibraryModels(const std::vector<const Group*>& groups,
                           std::vector<ModelRecord>& records,
                           std::vector<DistributionLibrary::ModelFootprint>& footprints,
                           std::map<ModelKey, int32_t>& modelMap);
    // Re-reads record i's mesh from its node, its faces taking material ID i;
    // empties it when the node has none. Does nothing while busy.
    void RefreshModelMesh(int32_t i);
    // Sub-material i of the display material: the node's material of record i,
    // or a new standard material in the node's wire colour.
    void SetDisplayMaterial(int32_t i);

    // The node that shows the object and every node that instances it; empty
    // while no node shows it.
    void GetInstancingNodes(INodeTab& nodes);
    // Has the host evaluate those nodes again, and redraw the views when asked.
    void RefreshInstancingNodes(bool redraw) override;

    // Groups.
    std::vector<Preset> GetPresetList() const;
    // A new group from the configuration defaults offering every library set,
    // not selected, with all of its models selected; not yet in the list.
    std::unique_ptr<Group> NewGroup() const;
    // Appends a new group named "Group <n>" and returns it; into an empty
    // list it becomes the active group and is shown.
    Group* AddGroup() override;
    // Appends the group under a new id and returns the id.
    GroupId AdoptGroup(std::unique_ptr<Group> group);
    // The active group, null when the active index names none.
    Group* ActiveGroup() override;
    int GroupCount() const override { return static_cast<int>(groups.size()); }
    // Null for an index that names no group.
    Group* GroupAt(int index) override;
    int ActiveGroupIndex() const override { return activeGroupIndex; }
    const std::vector<TextureSlot>& TextureSlots() const override { return target.textureSlots; }

    // Group and preset operations (GroupOperations.cpp). Each refreshes the
    // rollouts it concerns; an index out of range changes nothing.
    // Appends a copy of the active group's settings named "<name> (Copy)", or
    // a new unnamed group when none is active; advances the group counter.
    // Into an empty list the group becomes active and is shown.
    Group* CloneActiveGroup() override;
    // Removes the active group and its pending edits; the active index keeps
    // its position or moves to the new last group. False when none is active.
    bool DeleteActiveGroup() override;
    void MoveActiveGroupUp() override;
    void MoveActiveGroupDown() override;
    void RenameActiveGroup(const std::wstring& name) override;
    // Stores the active group's controls, then makes the group at index
    // active and shows it (none for an index out of range).
    void SelectGroup(int index) override;
    // Replaces every group (and its pending edits) by copies of the preset's
    // and takes its convex hull and multithread options. True.
    bool ApplyPreset(const Preset& preset);
    // The configuration's preset at index, remembered as the chosen one;
    // false, changing nothing, for an index out of range.
    bool ApplyPresetByIndex(int index) override;
    // The preset file at path, named after the file; false, changing
    // nothing, when the file cannot be read.
    bool LoadPresetFile(const std::wstring& path) override;
    // Writes every group and the two options; false, after an "Error" box,
    // when the file cannot be written.
    bool SavePresetFile(const std::wstring& path) override;
    // Holds the node as the target (none for null) and shows its name. False,
    // holding none, for a node refused as a target (IsValidTarget).
    bool SetTarget(INode* node) override;
    GenerationOptions GetGenerationOptions() const;
    void GetExportGrouping(bool& groupByGroups, bool& groupByInstances) const override;

    // Target and model sources.
    // Lists the target material's usable bitmap textures and turns off every
    // group texture rule whose texture is no longer listed. A target that is
    // not valid is released first.
    void OnTargetChanged();
    // False for a node that shows this object or lies under such a node:
    // linking the object's nodes under it would close a loop.
    bool IsValidTarget(INode* node) override;
    // Every texture rule of every group off, not inverted, slot (-1, empty).
    void ResetTextureSlots();
    // Rebuilds a group's named-selection, layer and container sets from the
    // scene, in the scene's order, keeping the user's choices for sets and
    // models that still exist (matched by name). Every group refreshed from
    // the same scene lists the same sets and models in the same places.
    void RefreshModelSources(Group& group);
    void RefreshAllModelSources() override;
    void RefreshActiveModelSources();
    // Appends every container node of the node's subtree, depth first.
    void CollectContainerNodes(INode* node, INodeTab& list);
    // The scene's sources of one kind in the scene's order, each with its
    // eligible nodes; sources that share a name make one.
    std::vector<SceneSource> CollectSceneSources(SourceType type, INode* ownNode);
    // A node that can serve as a model: not the object's own node, not a
    // collision proxy, with triangle geometry (or a proxy that has it), and
    // not a library node the object merged (held in a library slot or by a
    // library record).
    bool IsEligibleModelNode(INode* node, INode* ownNode);

    // Sample deletion and undo.
    // The keep rule, for everything that lists samples: a sample is present
    // unless a deletion is pending and its group's keep bit for it is clear.
    bool IsSamplePresent(GroupId group, size_t sample) const;
    // Opens a pending deletion (every bit set, a new undo stack, no deleted
    // triangles) unless one is pending. True.
    bool BeginSampleDeletion() override;
    // Each deletes samples of visible groups, pushes one undo step when it
    // deletes any and freezes the groups that lose samples; the first
    // deletion without a pending one opens it. Samples already deleted and
    // not yet committed are passed over, as the user no longer sees them.
    // False, changing nothing, without a node showing the object or with it
    // hidden.
    // Inside the volume and not hidden behind the target:
    bool DeleteSamplesInVolume(const SelectionVolume& volume) override;
    // The sample whose model the ray hits first, unless the target is nearer:
    bool DeleteNearestSample(const Ray& ray) override;
    // Within the brush size of the ray's line, in front of its origin and not
    // hidden behind the target, through the sample grid:
    bool DeleteSamplesByBrush(const Ray& ray, double brushSize) override;
    // Fills the sample grid with every sample over the distribution mesh's
    // box, both placed in world space by the node showing the object; false
    // when a sample had no cell (it is left out) or the size is not positive.
    bool RebuildSampleGrid(double cellSize) override;
    void ClearSampleGrid() override;
    // Takes back the last undo step; a sample that an earlier step still
    // deletes (as a scene saved by an earlier version may hold) stays
    // deleted. False on an empty stack.
    bool UndoLastDeletion() override;
    // Erases the deleted samples for good, records their triangles and ends
    // the delete tool deleting from the object; false without a pending
    // deletion.
    bool CommitDeletions() override;
    // Present samples of the group at index; 0 for an index out of range.
    int CountGroupSamples(int index) const override;
    // Drops a group's keep bits, undo entries and grid entries before the
    // group leaves the list. True.
    bool ForgetGroupEdits(GroupId group);
    // Sets a group's frozen flag and its row and parameter controls; false
    // for an index, or a group, not in the list.
    bool SetGroupFrozen(int index, bool frozen) override;
    bool SetGroupFrozen(Group& group, bool frozen);
    // Distance along the world ray to its hit on the target; false without a
    // hit in front of the origin.
    bool RayHitsTarget(const Ray& ray, double& distance);
    bool ClearDeletedTriangles();

    // Writes one line per present sample of each visible group whose model
    // index names a record: group, library set file and model name in
    // quotes, then the sample's 4x3 matrix (ExportState.cpp). False, after
    // an "Error" box, when the file cannot be opened or written.
    bool ExportMatrices(const std::wstring& path) const override;

    // Generate (GenerationState.cpp).
    // Fills the enabled, unfrozen groups anew (or, with onlyDeletedAreas, only
    // the target triangles whose samples were deleted) behind the modal
    // progress dialog, and takes the result when the user presses OK. Refuses,
    // after an error box, without a target, a group, a usable scale or a
    // model; does nothing while a generation runs. Commits pending deletions.
    void Generate(bool onlyDeletedAreas) override;
    // False, after a box naming the first one, when an enabled, unfrozen
    // group's scale range reaches below 1e-6.
    bool CheckModelScale();
    // The target's triangle mesh at the current time as the engine's mesh,
    // in the target's object space; empty when the target has none.
    void BuildDistributionMesh(DistributionLibrary::Mesh& out);
    // Takes the job's groups, models and mesh into the object (ok) or drops
    // them, then joins and deletes the job.
    void ApplyGenerationResult(bool ok);
    // Stores the active group's rollout controls into it.
    void CommitActiveGroup();

    // Conversion (Conversion.cpp). Each commits pending deletions first.
    bool BuildModelSampleLists(ModelSampleLists& lists) const;
    // The copies of the visible groups joined into meshes in the object's
    // space: one, or one per group, per model, or per group and model, named
    // "Mesh <prefix>[ <group>][ <model>]". The model records' own meshes are
    // never joined into. False, making nothing, while the object is busy.
    bool BuildConvertedMeshes(std::vector<ConvertedMesh>& out, bool byGroup, bool byModel,
                              std::wstring prefix, TimeValue t);
    // New mesh nodes at the object's node, by the export grouping flags.
    void ConvertToMesh() override;
    // One instance of the model node per copy of a visible group, placed so
    // that it looks as the copy did, on layers named after the object's node.
    void ConvertToInstances() override;
    int CanConvertToType(Class_ID obtype) override;
    // Collapse: every copy in one triangle mesh.
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;

    // Clone and rescale (ClonesAndCreation.cpp).
    // A new object with deep copies of the groups and of the state that names
    // them (renamed to the clone's groups), sharing the target and the scene
    // models, with copies of its library models on a layer of its own.
    ReferenceTarget* Clone(RemapDir& remap) override;
    // Scales sample positions, distances, the largest radius, the
    // distribution mesh (areas by f squared), content box and icon by f.
    void RescaleWorldUnits(float f) override;

    // What the rollouts write into the object.
    void SetGenerationOptions(bool convexHull, bool multithread, bool useCollisionObjects,
                              int tryLimit) override;
    void SetExportFlags(bool groupByGroups, bool groupByInstances) override;
    IGenerationJob* GenerationJob() override { return generation.job.get(); }
    // What the rollouts read of the object.
    INode* TargetNode() override { return target.node; }
    void GetGenerationOptions(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                              int& tryLimit) const override;
    void GetDisplayOptions(bool& placeholders, int32_t& index, bool& limit,
                           float& fraction) const override;
    std::vector<std::wstring> PlaceholderNames() const override {
        return display.placeholderNames;
    }
    int PresetIndex() const override { return presetIndex; }

    // Core members.
    ReferenceTarget* parameters = nullptr;  // reference 0; nothing sets it
    std::vector<GroupEntry> groups;
    int32_t activeGroupIndex = -1;
    int32_t nextGroupNumber = 0;
    // The configuration preset last chosen, -1 for none.
    int32_t presetIndex = -1;
    // Set while an operation makes the host change its selection or command
    // panel (Generate merging library models, conversion to instances), so
    // that the object neither adds nor removes its rollouts meanwhile.
    bool editBusy = false;
    GroupId nextGroupId = 1;
    // The pages of the rollouts while the object is edited.
    RolloutPages rolloutPages{};

    // The members of each role (see the map at the top).
    TargetState target;
    DisplayState display;
    ModelState models;
    GenerationState generation;
    DeletionState deletion;
    ExportState exporting;
    RenderState render;

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    // Which slot a reference index names.
    enum class Slot { None, Parameters, Target, Material, Layer, Model, Library };
    Slot SlotOf(int i, int& index);
    // The eligible nodes of the node's subtree, the node first, depth first.
    void CollectContainerModels(INode* node, INode* ownNode, std::vector<INode*>& nodes);
    std::vector<INode*> EligibleNodes(const INodeTab& nodes, INode* ownNode);
    int32_t GroupPosition(GroupId id) const;
    // The last selected node showing the object, else the node that answers
    // for it; null when there is none or it is hidden.
    INode* FindEditedNode();
    bool IsHiddenBehindTarget(const Point3& from, const Point3& position);
    // The ray index over the target mesh, made when there is none for it.
    const TargetRayIndex& TargetIndex();
    // Records one deletion in the current step, opening the step first.
    void DeleteSample(size_t position, int32_t sample, bool& stepOpened);
    // Deletes the cell's samples within the brush of the world ray (p, dir).
    void BrushCell(SampleGrid::Cell& cell, const DistributionLibrary::Point3D& p,
                   const DistributionLibrary::Point3D& dir, double dirLength, double r2,
                   bool& stepOpened);
    void DeleteOwnLayer();
    // Brings the render sample index up to date with the groups and keep bits.
    void UpdateRenderSampleIndex();
    // Render sample i itself; null out of range.
    const DistributionLibrary::Sample* FindRenderSample(int i);
    void ReleaseRenderNode();
    void OnReferenceDeleted(RefTargetHandle sender);
    // Sub-materials of every record holding the node, then the nodes shown.
    void FollowModelMaterial(RefTargetHandle sender);
    // The object's layer for library models, made on first use and named after
    // the object's node; null when the host cannot make it.
    ILayer* ObjectLayer();
    // The models of library set j for LoadLibraryModels.
    void LoadLibrarySet(const std::vector<const Group*>& groups, size_t j,
                        std::vector<ModelRecord>& records,
                        std::vector<DistributionLibrary::ModelFootprint>& footprints,
                        std::map<ModelKey, int32_t>& modelMap);
};

}  // namespace Cobblane
