// Model records: recording a model from a scene node, bringing the library
// models into the scene, and keeping each record's mesh and display material
// in step with its node.
#include <algorithm>
#include <set>

#include "engine/ModelFootprint.h"
#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// A collision proxy is the node named as the model plus this suffix.
const std::wstring kCollisionSuffix = L"_cbcollision";

// Tells the object's dependents that a sub-material of its display material changed.
constexpr RefMessage kDisplayMaterialChanged = 0x275;

// The stem must be non-empty: L"rock_cbcollision" (16 characters against the suffix's 12) is true,
// while the suffix alone is false.
bool EndsInCollisionSuffix(const std::wstring& name) {
    return name.size() > kCollisionSuffix.size() &&
           name.compare(name.size() - kCollisionSuffix.size(), kCollisionSuffix.size(),
                        kCollisionSuffix) == 0;
}

// A disabled or frozen group uses none of its sets or models.
bool GroupTakesPart(const Group& group) { return group.enabled && !group.frozen; }

// Set j of the group's list s, null when that list is shorter: groups from
// older scenes and presets can have fewer sets than the first group.
const ModelSet* SetOf(const Group& group, int s, size_t j) {
    const auto& list = group.modelSets[static_cast<size_t>(s)];
    return j < list.size() ? &list[j] : nullptr;
}

bool SetUsedBy(const Group& group, int s, size_t j) {
    const ModelSet* set = SetOf(group, s, j);
    return GroupTakesPart(group) && set && set->enabled && set->probability > 0.0f;
}

// Model k of the group's set j of list s when the group takes part and has it
// enabled with a weight; null otherwise.
const ModelEntry* ModelUsedBy(const Group& group, int s, size_t j, size_t k) {
    const ModelSet* set = SetOf(group, s, j);
    if (!GroupTakesPart(group) || !set || k >= set->models.size()) return nullptr;
    const ModelEntry& model = set->models[k];
    return model.enabled && model.probability > 0.0f ? &model : nullptr;
}

// Depth first below the given node; the root itself has no handle worth keeping.
void CollectHandles(INode* node, std::set<ULONG>& handles) {
    if (!node->IsRootNode()) handles.insert(node->GetHandle());
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        CollectHandles(node->GetChildNode(i), handles);
}

// The first node of that name, depth first, that is not among the handles
// taken before a merge: only what the merge made, never a node of the user's.
INode* FindMergedNode(INode* node, const std::wstring& name, const std::set<ULONG>& before) {
    if (!node->IsRootNode() && node->GetName() == name && !before.count(node->GetHandle()))
        return node;
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        if (INode* found = FindMergedNode(node->GetChildNode(i), name, before)) return found;
    return nullptr;
}

struct LibraryEntry {
    std::wstring name;
    int32_t index;
};

}  // namespace

// With collision objects on, the footprint comes from the model's proxy node and the display mesh
// from the model node; without a proxy, both come from the model node. Record and footprint are
// appended together so the two lists stay parallel, and the key maps to the new record's index,
// replacing any earlier entry. Returns false only for a null node or one with no mesh.
bool Tessmoor::AddModelFromNode(INode* node, int32_t sourceType, int32_t setIndex,
                                int32_t modelIndex, const std::wstring& name,
                                std::vector<ModelRecord>& records,
                                std::vector<DistributionLibrary::ModelFootprint>& footprints,
                                std::map<ModelKey, int32_t>& modelMap) {
    if (!node) return false;
    Interface* core = GetCOREInterface();
    const TimeValue t = core->GetTime();
    Mesh collisionMesh;
    Mesh displayMesh;
    bool found = false;
    if (generation.options.useCollisionObjects) {
        const std::wstring proxyName = node->GetName() + kCollisionSuffix;
        // A missing proxy gives a null node, so found stays false and the model node is used
        // instead.
        found = GetNodeMesh(core->GetINodeByName(proxyName.c_str()), collisionMesh, t);
    }
    if (found) {
        // Only the proxy has to yield a mesh here; the display mesh's result is not checked.
        GetNodeMesh(node, displayMesh, t);
    } else {
        if (!GetNodeMesh(node, collisionMesh, t)) {
            ShowErrorMessage(L"Warning",
                             std::wstring(L"Node ") + node->GetName() +
                                 L" has no valid collision mesh. Model will be skipped.");
            return false;
        }
        displayMesh = collisionMesh;
    }

    DistributionLibrary::ModelFootprint footprint;
    DistributionLibrary::BuildModelFootprint(collisionMesh, footprint);
    footprints.push_back(footprint);

    ModelRecord record;
    record.node = node;
    // Source type 0 is the library, where the set index doubles as the library index.
    record.fromLibrary = (sourceType == 0);
    record.mesh = std::move(displayMesh);
    record.libraryIndex = sourceType == 0 ? setIndex : -1;
    record.name = name;
    record.radius = footprint.outerRadius;
    records.push_back(std::move(record));
    // The record just pushed is the last one: with three records, the key maps to 2.
    modelMap[ModelKey{sourceType, setIndex, modelIndex}] = static_cast<int32_t>(records.size()) - 1;
    return true;
}

// Returns the cached layer, or else finds the object's node, first among the selected nodes from
// the last, then by asking dependents for its handle. It then gets or creates the layer named
// after that node. The field is read back after ReplaceReference rather than returning the local,
// so a layer that could not be made gives null.
ILayer* Tessmoor::ObjectLayer() {
    if (models.objectLayer) return models.objectLayer;
    Interface* core = GetCOREInterface();
    INode* node = nullptr;
    for (int i = core->GetSelNodeCount() - 1; i >= 0 && !node; --i)
        if (core->GetSelNode(i)->GetObjectRef() == this) node = core->GetSelNode(i);
    if (!node) {
        ULONG handle = 0;
        NotifyDependents(FOREVER, reinterpret_cast<PartID>(&handle), REFMSG_GET_NODE_HANDLE);
        node = core->GetINodeByHandle(handle);
    }
    // With no node found, the name is the suffix alone.
    const MSTR name = MSTR(node ? node->GetName() : L"") + L" - loaded models";
    auto* layers = static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    if (!layers) return nullptr;
    ILayer* layer = layers->GetLayer(name);
    if (!layer) layer = layers->CreateLayer(name);
    if (layer) ReplaceReference(LAYER_REF, layer);
    return models.objectLayer;
}

// Each used model k of library set j gives two entries: its proxy under index -1 - k and the model
// under k. Entries whose slot still holds a node are taken from the scene. The rest are merged
// from the set's file as hidden nodes on the object's layer, each given a slot in the library map.
// Proxies only fill slots; models also get records.
void Tessmoor::LoadLibrarySet(const std::vector<const Group*>& groups, size_t j,
                              std::vector<ModelRecord>& records,
                              std::vector<DistributionLibrary::ModelFootprint>& footprints,
                              std::map<ModelKey, int32_t>& modelMap) {
    const auto& librarySets = PluginConfig::Get().librarySets;
    // A set past the library's is one a scene kept that the library lacks.
    if (j >= librarySets.size()) return;
    const int32_t setIndex = static_cast<int32_t>(j);
    // The caller runs j only over the first group's list 0, so this index is in range.
    const ModelSet& firstSet = groups[0]->modelSets[0][j];

    // Entries past the library set's models are models it lacks: none is merged.
    const size_t modelCount = std::min(firstSet.models.size(), librarySets[j].models.size());
    std::vector<LibraryEntry> entries;
    for (size_t k = 0; k < modelCount; ++k) {
        bool used = false;
        for (const Group* group : groups) used = used || ModelUsedBy(*group, 0, j, k);
        if (!used) continue;
        const std::wstring& name = firstSet.models[k].name;
        // Model 2 named rock gives {rock_cbcollision, -3} and then {rock, 2}.
        entries.push_back({name + kCollisionSuffix, -1 - static_cast<int32_t>(k)});
        entries.push_back({name, static_cast<int32_t>(k)});
    }
    if (entries.empty()) return;

    ILayer* layer = ObjectLayer();
    auto* properties =
        layer ? static_cast<ILayerProperties*>(layer->GetInterface(LAYERPROPERTIES_INTERFACE()))
              : nullptr;
    if (!properties) return;

    // Models merged by an earlier run are in the scene already.
    for (size_t e = entries.size(); e-- > 0;) {
        const auto slot = models.libraryMap.find(ModelKey{0, setIndex, entries[e].index});
        if (slot == models.libraryMap.end()) continue;
        INode* node = GetLibraryNode(slot->second);
        if (!node) continue;
        // Negative indices are proxies, which get no record.
        if (entries[e].index >= 0)
            AddModelFromNode(node, 0, setIndex, entries[e].index, entries[e].name, records,
                             footprints, modelMap);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(e));
    }
    if (entries.empty()) return;

    const AssetUser asset =
        IAssetManager::GetInstance()->GetAsset(librarySets[j].filePath, kXRefAsset, true);
    std::vector<MSTR> requested;
    for (const LibraryEntry& entry : entries)
        if (!EndsInCollisionSuffix(entry.name)) requested.push_back(entry.name);
    // Empty when every remaining entry is a proxy.
    if (requested.empty()) return;
    Tab<MSTR*> names;
    // The table points into requested, which outlives the merge calls.
    for (MSTR& name : requested) names.AppendNode(&name);
    Interface* core = GetCOREInterface();
    auto* xrefs =
        static_cast<IObjXRefManager8*>(core->GetCOREInterface(IOBJXREFMANAGER8_INTERFACE_ID()));
    IObjXRefRecord* record = xrefs ? xrefs->AddXRefItemsFromFile(asset, false, &names, 1) : nullptr;
    if (!record) return;
    Tab<ReferenceTarget*> items;
    record->GetItems(XREF_OBJECT_ITEM, items);
    // Taken before the merge, so a node of the same name that was already in the scene is never
    // mistaken for a merged one.
    std::set<ULONG> before;
    CollectHandles(core->GetRootNode(), before);
    xrefs->MergeItemsIntoScene(items);

    for (const LibraryEntry& entry : entries) {
        INode* node = FindMergedNode(core->GetRootNode(), entry.name, before);
        if (!node) continue;
        // The rename happens after the name lookup: set Stones and model rock give "Stones rock".
        // Later runs find the node through its slot, not its name.
        node->SetName(firstSet.name + L" " + entry.name);
        properties->addNode(node);
        node->Hide(TRUE);
        const ModelKey key{0, setIndex, entry.index};
        const auto known = models.libraryMap.find(key);
        // A key already in the map keeps its slot; a new key takes the map's size, so a map of
        // four keys gives slot 4.
        const int32_t slot = known != models.libraryMap.end()
                                 ? known->second
                                 : static_cast<int32_t>(models.libraryMap.size());
        models.libraryMap[key] = slot;
        SetLibraryNode(slot, node);
        if (entry.index >= 0)
            AddModelFromNode(node, 0, setIndex, entry.index, entry.name, records, footprints,
                             modelMap);
    }
}

// Library sets are loaded per set when any group uses the set; other sources look up each used
// model by node name. The first group's lists fix the counts and order. Dependents are told of a
// change in every case. The result counts keys already in modelMap on entry too.
bool Tessmoor::LoadLibraryModels(const std::vector<const Group*>& groups,
                                 std::vector<ModelRecord>& records,
                                 std::vector<DistributionLibrary::ModelFootprint>& footprints,
                                 std::map<ModelKey, int32_t>& modelMap) {
    if (!groups.empty()) {
        // The first group's lists give the number and order of the sets.
        const Group& first = *groups[0];
        for (size_t j = 0; j < first.modelSets[0].size(); ++j) {
            bool used = false;
            for (const Group* group : groups) used = used || SetUsedBy(*group, 0, j);
            if (used) LoadLibrarySet(groups, j, records, footprints, modelMap);
        }

        Interface* core = GetCOREInterface();
        for (int s = 1; s < kSourceTypeCount; ++s) {
            const auto& sets = first.modelSets[static_cast<size_t>(s)];
            for (size_t p = 0; p < sets.size(); ++p) {
                for (size_t k = 0; k < sets[p].models.size(); ++k) {
                    for (const Group* group : groups) {
                        if (!SetUsedBy(*group, s, p)) continue;
                        const ModelEntry* model = ModelUsedBy(*group, s, p, k);
                        if (!model) continue;
                        AddModelFromNode(core->GetINodeByName(model->name.c_str()), s,
                                         static_cast<int32_t>(p), static_cast<int32_t>(k),
                                         model->name, records, footprints, modelMap);
                        // One record per model key even when several groups use it; the first
                        // using group supplies the name, and a failed add is not retried for later
                        // groups.
                        break;
                    }
                }
            }
        }
    }
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    return !modelMap.empty();
}

// Rereads the mesh from the node and stamps each face with material ID i, so every face picks
// sub-material i of the display material. While generation.busy is set, the call does nothing; it
// sets the flag itself for its own duration. With no node, or a node that yields no mesh, the mesh
// is emptied.
void Tessmoor::RefreshModelMesh(int32_t i) {
    if (generation.busy || i < 0 || static_cast<size_t>(i) >= models.records.size()) return;
    generation.busy = true;
    ModelRecord& record = models.records[static_cast<size_t>(i)];
    if (record.node && GetNodeMesh(record.node, record.mesh, GetCOREInterface()->GetTime())) {
        for (int f = 0; f < record.mesh.getNumFaces(); ++f)
            record.mesh.getFace(f).setMatID(static_cast<MtlID>(i));
    } else {
        record.mesh = Mesh();
    }
    generation.busy = false;
}

// Sub-material i follows the record's node material. With no node, or a node without a material,
// it gets a new default standard material, tinted with the node's wire colour when a node exists.
// An out-of-range index or an absent display material does nothing.
void Tessmoor::SetDisplayMaterial(int32_t i) {
    MultiMtl* display = models.displayMaterial;
    if (!display || i < 0 || static_cast<size_t>(i) >= models.records.size() ||
        i >= display->NumSubMtls())
        return;
    INode* node = models.records[static_cast<size_t>(i)].node;
    Mtl* material = node ? node->GetMtl() : nullptr;
    if (!material) {
        StdMat* standard = NewDefaultStdMat();
        if (node) standard->SetDiffuse(Color(node->GetWireColor()), GetCOREInterface()->GetTime());
        material = standard;
    }
    display->SetSubMtl(i, material);
    // The custom message lets dependents react to the sub-material change alone.
    NotifyDependents(FOREVER, PART_ALL, kDisplayMaterialChanged);
}

}  // namespace Cobblane
