// The target's usable textures and the groups' scene-made model sources.
#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// Names are compared exactly, unit by unit.
bool SameName(const std::wstring& a, const MCHAR* b) { return b && a == b; }

bool IsTriangleGeometry(INode* node) {
    Object* obj = node->EvalWorldState(GetCOREInterface()->GetTime(), TRUE).obj;
    return obj && obj->SuperClassID() == GEOMOBJECT_CLASS_ID &&
           obj->CanConvertToType(triObjectClassID());
}

bool EndsWith(const std::wstring& s, const std::wstring& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void ClearSlotIfUnlisted(TextureBlock& block, const std::vector<TextureSlot>& slots) {
    for (const TextureSlot& slot : slots)
        if (slot.id == block.slot.id && slot.name == block.slot.name) return;
    block.slot = TextureSlot();
    block.use = false;
}

// Looks the node's name up among the first known entries: a match is marked,
// a node without one gets a new, disabled entry at the end.
void MergeEntry(ModelSet& set, INode* node, size_t known, std::vector<bool>& marks) {
    for (size_t i = 0; i < known; ++i) {
        if (SameName(set.models[i].name, node->GetName())) {
            marks[i] = true;
            return;
        }
    }
    ModelEntry entry;
    entry.enabled = false;
    entry.probability = 0.5f;
    entry.name = node->GetName();
    set.models.push_back(std::move(entry));
}

// Erases the unmarked ones among the first marks.size() elements, keeping order.
template <class T>
void EraseUnmarked(std::vector<T>& items, const std::vector<bool>& marks) {
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (i >= marks.size() || marks[i]) {
            if (kept != i) items[kept] = std::move(items[i]);
            ++kept;
        }
    items.resize(kept);
}

ModelSet NewSourceSet(const MCHAR* name, SourceImage thumbnail, SourceImage icon) {
    const PluginConfig& config = PluginConfig::Get();
    ModelSet set(name ? name : L"", config.SourceImagePath(thumbnail), config.SourceImagePath(icon));
    set.enabled = false;
    set.probability = 0.5f;
    return set;
}

// One pass over a kind of scene source: each source merges into the first
// known set of its name or, without one, into a new set at the end; known
// sets that no source matched go. merge(source, set index) fills a set.
template <class Merge>
void RefreshSourceList(std::vector<ModelSet>& sets, const std::vector<std::wstring>& sourceNames,
                       SourceImage thumbnail, SourceImage icon, Merge merge) {
    const size_t known = sets.size();
    std::vector<bool> found(known, false);
    for (size_t source = 0; source < sourceNames.size(); ++source) {
        size_t match = known;
        for (size_t i = 0; i < known; ++i)
            if (sets[i].name == sourceNames[source]) {
                match = i;
                break;
            }
        if (match < known) {
            found[match] = true;
            merge(source, match);
        } else {
            sets.push_back(NewSourceSet(sourceNames[source].c_str(), thumbnail, icon));
            merge(source, sets.size() - 1);
        }
    }
    EraseUnmarked(sets, found);
}

template <class T>
T* CoreInterface(Interface_ID id) {
    return static_cast<T*>(GetCOREInterface(id));
}

}  // namespace

bool Tessmoor::IsValidTarget(INode* node) {
    if (!node) return true;
    INodeTab own;
    GetInstancingNodes(own);
    for (INode* n = node; n; n = n->GetParentNode())
        for (int i = 0; i < own.Count(); ++i)
            if (own[i] == n) return false;
    return true;
}

void Tessmoor::ResetTextureSlots() {
    for (auto& group : groups) {
        for (TextureBlock* block :
             {&group->maskTexture, &group->scaleTexture, &group->distanceTexture}) {
            block->use = false;
            block->invert = false;
            block->slot = TextureSlot();
        }
    }
}

void Tessmoor::OnTargetChanged() {
    if (activeGroupIndex >= 0) StoreGroupFromUI(this, ActiveGroup());
    target.textureSlots.clear();

    // Generate links the object's nodes under the target: a target that is
    // one of them, or lies under one, would close a loop in the hierarchy.
    if (!IsValidTarget(target.node)) {
        DeleteReference(TARGET_REF);
        ShowTargetName(this, nullptr);
    }

    Mtl* material = target.node ? target.node->GetMtl() : nullptr;
    Mesh scratch;
    if (!material || !GetNodeMesh(target.node, scratch, GetCOREInterface()->GetTime())) {
        ResetTextureSlots();
    } else {
        for (int i = 0; i < material->NumSubTexmaps(); ++i) {
            auto* bitmap = dynamic_cast<BitmapTex*>(material->GetSubTexmap(i));
            if (bitmap && scratch.mapSupport(bitmap->GetMapChannel()))
                target.textureSlots.emplace_back(i, material->GetSubTexmapSlotName(i));
        }
        for (auto& group : groups) {
            ClearSlotIfUnlisted(group->maskTexture, target.textureSlots);
            ClearSlotIfUnlisted(group->scaleTexture, target.textureSlots);
            ClearSlotIfUnlisted(group->distanceTexture, target.textureSlots);
        }
    }

    if (Group* active = ActiveGroup()) LoadGroupIntoUI(this, active);
}

bool Tessmoor::IsEligibleModelNode(INode* node, INode* ownNode) {
    if (!node || node == ownNode) return false;
    const std::wstring suffix = Text(ConfigText::CollisionSuffix);
    const std::wstring name = node->GetName();
    if (EndsWith(name, suffix)) return false;
    if (!IsTriangleGeometry(node)) {
        INode* proxy = GetCOREInterface()->GetINodeByName((name + suffix).c_str());
        if (!proxy || !IsTriangleGeometry(proxy)) return false;
    }
    for (const ModelRecord& record : models.records)
        if (record.node == node && record.fromLibrary) return false;
    return true;
}

void Tessmoor::CollectContainerNodes(INode* node, INodeTab& list) {
    if (!node) return;
    auto* containers = CoreInterface<IContainerManager>(IID_CONTAINER_MANAGER());
    if (containers && containers->IsContainerNode(node)) list.AppendNode(node);
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        CollectContainerNodes(node->GetChildNode(i), list);
}

void Tessmoor::MergeContainerModels(Group& group, INode* node, INode* ownNode, size_t setIndex,
                                    size_t known, std::vector<bool>& marks) {
    if (IsEligibleModelNode(node, ownNode))
        MergeEntry(group.modelSets[ContainerNodes][setIndex], node, known, marks);
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        MergeContainerModels(group, node->GetChildNode(i), ownNode, setIndex, known, marks);
}

void Tessmoor::MergeNodeTable(Group& group, INode* ownNode, SourceType list, size_t setIndex,
                              const INodeTab& nodes) {
    ModelSet& set = group.modelSets[static_cast<size_t>(list)][setIndex];
    const size_t known = set.models.size();
    std::vector<bool> marks(known, false);
    for (int i = 0; i < nodes.Count(); ++i)
        if (IsEligibleModelNode(nodes[i], ownNode)) MergeEntry(set, nodes[i], known, marks);
    EraseUnmarked(set.models, marks);
}

void Tessmoor::MergeSelectionSetModels(Group& group, INode* ownNode, int setNumber,
                                       size_t setIndex) {
    INodeTab nodes;
    if (auto* sets =
            CoreInterface<INamedSelectionSetManager>(IID_NAMED_SELECTION_SET_MANAGER()))
        sets->GetNamedSelSetList(nodes, setNumber);
    MergeNodeTable(group, ownNode, NamedSelections, setIndex, nodes);
}

void Tessmoor::MergeLayerModels(Group& group, INode* ownNode, int layerNumber, size_t setIndex) {
    INodeTab nodes;
    auto* layers = CoreInterface<ILayerManager>(LAYERMANAGER_INTERFACE());
    if (ILayer* layer = layers ? layers->GetLayer(layerNumber) : nullptr)
        for (INode* node : layer->Nodes()) nodes.AppendNode(node);
    MergeNodeTable(group, ownNode, LayerObjects, setIndex, nodes);
}

void Tessmoor::RefreshModelSources(Group& group) {
    ULONG handle = 0;
    NotifyDependents(FOREVER, reinterpret_cast<PartID>(&handle), REFMSG_GET_NODE_HANDLE);
    INode* ownNode = GetCOREInterface()->GetINodeByHandle(handle);

    INodeTab containerNodes;
    CollectContainerNodes(GetCOREInterface()->GetRootNode(), containerNodes);
    std::vector<std::wstring> names;
    for (int i = 0; i < containerNodes.Count(); ++i) names.emplace_back(containerNodes[i]->GetName());
    RefreshSourceList(group.modelSets[ContainerNodes], names, SourceImage::ContainerThumb,
                      SourceImage::ContainerIcon, [&](size_t source, size_t setIndex) {
                          const size_t known = group.modelSets[ContainerNodes][setIndex].models.size();
                          std::vector<bool> marks(known, false);
                          MergeContainerModels(group, containerNodes[static_cast<int>(source)],
                                               ownNode, setIndex, known, marks);
                          EraseUnmarked(group.modelSets[ContainerNodes][setIndex].models, marks);
                      });

    names.clear();
    auto* sets = CoreInterface<INamedSelectionSetManager>(IID_NAMED_SELECTION_SET_MANAGER());
    for (int j = 0; sets && j < sets->GetNumNamedSelSets(); ++j)
        names.emplace_back(sets->GetNamedSelSetName(j));
    RefreshSourceList(group.modelSets[NamedSelections], names, SourceImage::NamedSelectionThumb,
                      SourceImage::NamedSelectionIcon, [&](size_t source, size_t setIndex) {
                          MergeSelectionSetModels(group, ownNode, static_cast<int>(source),
                                                  setIndex);
                      });

    names.clear();
    auto* layers = CoreInterface<ILayerManager>(LAYERMANAGER_INTERFACE());
    for (int k = 0; layers && k < layers->GetLayerCount(); ++k)
        names.emplace_back(layers->GetLayer(k)->GetName());
    RefreshSourceList(group.modelSets[LayerObjects], names, SourceImage::LayerThumb, SourceImage::LayerIcon,
                      [&](size_t source, size_t setIndex) {
                          MergeLayerModels(group, ownNode, static_cast<int>(source), setIndex);
                      });
}

void Tessmoor::RefreshAllModelSources() {
    for (auto& group : groups) RefreshModelSources(*group);
}

void Tessmoor::RefreshActiveModelSources() {
    if (Group* active = ActiveGroup()) RefreshModelSources(*active);
}

}  // namespace Cobblane
