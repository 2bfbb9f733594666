// The scatter object: groups and their samples, the models they use, the
// target, generation options, display settings, deletion state and render data.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CobblaneRenderInterface.h"
#include "DartAlgorithm.h"
#include "Group.h"
#include "Mesh.h"
#include "ModelFootprint.h"
#include "ModelRecord.h"
#include "Preset.h"
#include "SampleGrid.h"
#include "TextureBlock.h"
#include "UndoStep.h"
#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

class AlgorithmWorkerThread;

inline Class_ID TESSMOOR_CLASS_ID() { return Class_ID(0x5de96704, 0x47bf1311); }

class Tessmoor : public SimpleObject2,
                 public MaxSDK::Graphics::IObjectDisplay2,
                 public CobblaneRenderInterface {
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
    static constexpr int kRolloutCount = 11;

    // A loading object waits for the scene file; a new one gets a group and a
    // display material. Both listen for export notifications.
    explicit Tessmoor(bool loading);
    ~Tessmoor() override;

    // Identity and host overrides.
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

    // The display interface's operations are the object's own.
    unsigned long GetObjectDisplayRequirement() const override;
    bool PrepareDisplay(const MaxSDK::Graphics::UpdateDisplayContext& displayContext) override;
    bool UpdatePerNodeItems(
        const MaxSDK::Graphics::UpdateDisplayContext& displayContext,
        MaxSDK::Graphics::UpdateNodeContext& nodeContext,
        MaxSDK::Graphics::IRenderItemContainer& targetRenderItemContainer) override;
    bool UpdatePerViewItems(
        const MaxSDK::Graphics::UpdateDisplayContext& displayContext,
        MaxSDK::Graphics::UpdateNodeContext& nodeContext,
        MaxSDK::Graphics::UpdateViewContext& viewContext,
        MaxSDK::Graphics::IRenderItemContainer& targetRenderItemContainer) override;

    // Render data for other plug-ins; empty between renders.
    uint64_t GetModelNodeCount() override { return renderModelNodes.size(); }
    INode** GetModelNodes() override { return renderModelNodes.data(); }
    uint64_t GetInstanceCount() override { return renderRecords.size(); }
    RenderInstanceRecord* GetInstances() override { return renderRecords.data(); }

    // References: 4 + M + L slots (M model records, L library map entries).
    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;

    // Model and library node slots.
    void SetModelNode(int32_t i, INode* node);
    INode* GetModelNode(int32_t i);
    void SetLibraryNode(int32_t k, INode* node);
    INode* GetLibraryNode(int32_t k);

    // The node that shows the object and every node that instances it; empty
    // while no node shows it.
    void GetInstancingNodes(INodeTab& nodes);
    // Has the host evaluate those nodes again, and redraw the views when asked.
    void RefreshInstancingNodes(bool redraw);

    // Groups.
    std::vector<Preset> GetPresetList() const;
    // A new group from the configuration defaults offering every library set,
    // not selected, with all of its models selected; not yet in the list.
    std::unique_ptr<Group> NewGroup() const;
    // Appends a new group named "Group <n>" and returns it.
    Group* AddGroup();
    // The active group, null when the active index names none.
    Group* ActiveGroup();

    // The members, by role.
    ReferenceTarget* parameters = nullptr;  // reference 0; nothing sets it
    std::array<HWND, kRolloutCount> rolloutWindows{};
    float iconSize = 0.0f;
    Point3 iconCorner;
    Mesh iconMesh;
    int32_t lastDisplayTime = -1;
    int32_t presetIndex = -1;
    std::vector<std::unique_ptr<Group>> groups;
    int32_t activeGroupIndex = -1;
    int32_t nextGroupNumber = 0;
    ILayer* objectLayer = nullptr;  // reference 3
    std::vector<ModelRecord> modelRecords;
    // Grow with the model records and the library map, so neither count is bounded.
    std::vector<INode*> modelNodeSlots;
    std::vector<DistributionLibrary::ModelFootprint> footprints;
    Box3 contentBox{Point3(), Point3()};
    MultiMtl* displayMaterial = nullptr;  // reference 2
    std::map<ModelKey, int32_t> libraryMap;
    std::vector<INode*> libraryNodeSlots;
    bool renderMeshes = true;
    INode* targetNode = nullptr;  // reference 1
    Mesh targetMesh;
    std::vector<TextureSlot> textureSlots;
    GenerationOptions generationOptions;
    DistributionLibrary::Mesh distributionMesh;
    DistributionLibrary::DartAlgorithm algorithm;
    bool busy = false;
    bool hasResult = false;
    // The running generation job; the generation command makes and deletes it.
    AlgorithmWorkerThread* job = nullptr;
    bool usePlaceholders = false;
    std::vector<Mesh> placeholderShapes;
    std::vector<std::wstring> placeholderNames;
    int32_t placeholderIndex = -1;
    bool displayLimit = false;
    int32_t displayCount = 1000;
    float displayFraction = 1.0f;
    std::vector<UndoStep> undoStack;
    std::map<int32_t, bool> deletedTriangles;
    std::map<Group*, std::vector<bool>> keepBits;
    bool deletionPending = false;
    SampleGrid sampleGrid;
    INode* renderNode = nullptr;
    std::vector<INode*> renderModelNodes;
    std::vector<RenderInstanceRecord> renderRecords;
    bool editBusy = false;
    bool groupByGroups = false;
    bool groupByInstances = false;

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    // Which slot a reference index names.
    enum class Slot { None, Parameters, Target, Material, Layer, Model, Library };
    Slot SlotOf(int i, int& index);
    void DeleteOwnLayer();
};

}  // namespace Cobblane
