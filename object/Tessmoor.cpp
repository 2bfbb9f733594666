#include "object/Tessmoor.h"

#include "object/LibraryLists.h"
#include "object/ModuleResources.h"
#include "settings/PluginConfig.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

const wchar_t* StringOrEmpty(int id) {
    const wchar_t* s = LoadResourceString(id);
    return s ? s : L"";
}

// Between an export's start and its end or failure the object offers no
// multiple render meshes.
void OnExportStarts(void* param, NotifyInfo*) {
    static_cast<Tessmoor*>(param)->render.renderMeshes = false;
}
void OnExportEnds(void* param, NotifyInfo*) {
    static_cast<Tessmoor*>(param)->render.renderMeshes = true;
}

}  // namespace

Tessmoor::Tessmoor(bool loading) {
    const GroupDefaults& defaults = PluginConfig::Get().groupDefaults;
    generation.options.convexHull = defaults.convexHull;
    generation.options.multithread = defaults.multithread;
    if (loading) {
        ivalid = FOREVER;
    } else {
        AddGroup();
        ReplaceReference(MATERIAL_REF, NewDefaultMultiMtl());
    }
    RegisterNotification(OnExportStarts, this, NOTIFY_PRE_EXPORT);
    RegisterNotification(OnExportEnds, this, NOTIFY_POST_EXPORT);
    RegisterNotification(OnExportEnds, this, NOTIFY_EXPORT_FAILED);
}

Tessmoor::~Tessmoor() {
    UnRegisterNotification(OnExportStarts, this, NOTIFY_PRE_EXPORT);
    UnRegisterNotification(OnExportEnds, this, NOTIFY_POST_EXPORT);
    UnRegisterNotification(OnExportEnds, this, NOTIFY_EXPORT_FAILED);

    groups.clear();

    DeleteReference(TARGET_REF);
    DeleteReference(MATERIAL_REF);
    const int modelCount = static_cast<int>(models.records.size());
    for (int i = 0; i < modelCount; ++i) DeleteReference(FIRST_MODEL_REF + i);

    // Library models are hidden copies the object merged in: they go with it.
    // Ordinary model nodes above were only released.
    Interface* core = GetCOREInterface();
    for (const auto& entry : models.libraryMap) {
        const int32_t slot = entry.second;
        if (slot < 0 || static_cast<size_t>(slot) >= models.libraryNodeSlots.size()) continue;
        if (INode* node = models.libraryNodeSlots[static_cast<size_t>(slot)]) {
            core->DeleteNode(node, TRUE);
            DeleteReference(FIRST_MODEL_REF + modelCount + slot);
        }
    }

    DeleteOwnLayer();
}

void Tessmoor::DeleteOwnLayer() {
    if (!models.objectLayer) return;
    // Only the layer held here goes, looked up by its present name; a layer of
    // another object or of the user that carries a similar name stays.
    auto* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    const MSTR name = models.objectLayer->GetName();
    if (layers && layers->GetLayer(name) == models.objectLayer) layers->DeleteLayer(name);
    DeleteReference(LAYER_REF);
}

BaseInterface* Tessmoor::GetInterface(Interface_ID id) {
    // Each part through its own branch: the two interface bases are distinct
    // sub-objects at different addresses.
    if (id == MaxSDK::Graphics::IOBJECT_DISPLAY2_INTERFACE_ID())
        return static_cast<MaxSDK::Graphics::IObjectDisplay2*>(this);
    if (id == COBBLANE_RENDER_INTERFACE_ID()) return static_cast<CobblaneRenderInterface*>(this);
    return SimpleObject2::GetInterface(id);
}

void Tessmoor::GetClassName(MSTR& s) { s = StringOrEmpty(3); }

MSTR Tessmoor::SubAnimName(int) { return StringOrEmpty(4); }

const MCHAR* Tessmoor::GetObjectName() { return StringOrEmpty(3); }

void Tessmoor::InitNodeName(MSTR& s) { s = StringOrEmpty(3); }

BOOL Tessmoor::IsAnimated() {
    for (const ModelRecord& record : models.records)
        if (record.node && record.node->IsAnimated()) return TRUE;
    return FALSE;
}

std::vector<Preset> Tessmoor::GetPresetList() const { return PluginConfig::Get().presets; }

std::unique_ptr<Group> Tessmoor::NewGroup() const {
    auto group = std::make_unique<Group>();
    auto& preloaded = group->modelSets[0];
    const auto& library = PluginConfig::Get().librarySets;
    for (const LibrarySet& set : library) preloaded.push_back(LibraryModelSet(set, true));
    // What the other groups keep that the library lacks, this one lists too,
    // so that a record of it names the same set whichever group is first.
    if (!groups.empty())
        ShareKeptPlaces(preloaded, groups.front()->modelSets[PreloadedSets], library, true);
    return group;
}

Group* Tessmoor::AddGroup() {
    std::unique_ptr<Group> group = NewGroup();
    group->name = L"Group " + std::to_wstring(nextGroupNumber);
    AdoptGroup(std::move(group));
    ++nextGroupNumber;
    if (groups.size() == 1) {
        activeGroupIndex = 0;
        LoadGroupIntoUI(this, ActiveGroup());
    }
    RebuildStatistics(this);
    return groups.back().get();
}

GroupId Tessmoor::AdoptGroup(std::unique_ptr<Group> group) {
    const GroupId id = nextGroupId++;
    groups.push_back(GroupEntry{id, std::move(group)});
    return id;
}

Group* Tessmoor::ActiveGroup() {
    if (activeGroupIndex < 0 || static_cast<size_t>(activeGroupIndex) >= groups.size())
        return nullptr;
    return groups[static_cast<size_t>(activeGroupIndex)].get();
}

void Tessmoor::SetGenerationOptions(bool convexHull, bool multithread, bool useCollisionObjects,
                                    int tryLimit) {
    generation.options = {convexHull, multithread, useCollisionObjects, tryLimit};
}

void Tessmoor::GetGenerationOptions(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                                    int& tryLimit) const {
    convexHull = generation.options.convexHull;
    multithread = generation.options.multithread;
    useCollisionObjects = generation.options.useCollisionObjects;
    tryLimit = generation.options.tryLimit;
}

void Tessmoor::GetDisplayOptions(bool& placeholders, int32_t& index, bool& limit,
                                 float& fraction) const {
    placeholders = display.usePlaceholders;
    index = display.placeholderIndex;
    limit = display.displayLimit;
    fraction = display.displayFraction;
}

void Tessmoor::SetExportFlags(bool groupByGroups, bool groupByInstances) {
    exporting.groupByGroups = groupByGroups;
    exporting.groupByInstances = groupByInstances;
}

}  // namespace Cobblane
