// The target's usable textures and the groups' scene-made model sources.
#include <unordered_map>
#include <unordered_set>

#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// Evaluates the node at the current time; true only for a geometry object that can become a
// triangle mesh, so shapes, lights and the like are refused.
bool IsTriangleGeometry(INode* node) {
    Object* obj = node->EvalWorldState(GetCOREInterface()->GetTime(), TRUE).obj;
    return obj && obj->SuperClassID() == GEOMOBJECT_CLASS_ID &&
           obj->CanConvertToType(triObjectClassID());
}

// The size test comes first so that s.size() - suffix.size() cannot wrap below zero; for example,
// "ab" ends with "b", while "b" does not end with "ab".
bool EndsWith(const std::wstring& s, const std::wstring& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A block keeps its slot only when a listed slot matches both its id and its name; otherwise the
// rule is turned off and its slot emptied, but its invert flag is left as it was, unlike
// ResetTextureSlots.
void ClearSlotIfUnlisted(TextureBlock& block, const std::vector<TextureSlot>& slots) {
    for (const TextureSlot& slot : slots)
        if (slot.id == block.slot.id && slot.name == block.slot.name) return;
    block.slot = TextureSlot();
    block.use = false;
}

// A null name becomes an empty one; a new set starts disabled with a probability of 0.5.
ModelSet NewSourceSet(const MCHAR* name, SourceImage thumbnail, SourceImage icon) {
    const PluginConfig& config = PluginConfig::Get();
    ModelSet set(name ? name : L"", config.SourceImagePath(thumbnail), config.SourceImagePath(icon));
    set.enabled = false;
    set.probability = 0.5f;
    return set;
}

// The first set with the name wins, so any later duplicate of that name is never consulted.
const ModelSet* FirstNamed(const std::vector<ModelSet>& sets, const std::wstring& name) {
    for (const ModelSet& set : sets)
        if (set.name == name) return &set;
    return nullptr;
}

// Rebuilds a kind's list in the scene's order, one set per source and one
// entry per node name, so that every group refreshed from the same scene
// lists the same sets and models at the same places: the job names a model by
// those places in every group alike. The user's choices for sets and models
// that still exist are carried over by name; new ones come disabled.
void RebuildSourceList(std::vector<ModelSet>& sets, const std::vector<SceneSource>& sources,
                       SourceImage thumbnail, SourceImage icon) {
    // Example: the old set lists A (enabled) and B, and the scene now gives nodes B, C, B. The
    // result is B as it was, then C, disabled at 0.5, with the second B skipped and A gone.
    std::vector<ModelSet> rebuilt;
    rebuilt.reserve(sources.size());
    for (const SceneSource& source : sources) {
        const ModelSet* known = FirstNamed(sets, source.name);
        // A known set is copied whole, so its enabled flag, probability and images carry over;
        // only its models are rebuilt.
        ModelSet set = known ? *known : NewSourceSet(source.name.c_str(), thumbnail, icon);
        set.models.clear();
        // By name, the first of each: layers can hold many thousand nodes.
        std::unordered_map<std::wstring, const ModelEntry*> knownEntries;
        // emplace keeps the first entry of a repeated name, matching FirstNamed's rule for sets.
        if (known)
            for (const ModelEntry& entry : known->models) knownEntries.emplace(entry.name, &entry);
        std::unordered_set<std::wstring> listed;
        for (INode* node : source.nodes) {
            std::wstring name = node->GetName();
            // Nodes that share a name make one entry, at the place of the first.
            if (!listed.insert(name).second) continue;
            const auto knownEntry = knownEntries.find(name);
            set.models.push_back(knownEntry != knownEntries.end()
                                     ? *knownEntry->second
                                     : ModelEntry{false, 0.5f, std::move(name)});
        }
        rebuilt.push_back(std::move(set));
    }
    // Sets whose source no longer exists in the scene are dropped here.
    sets = std::move(rebuilt);
}

// Sources that share a name make one source, at the place of the first.
void AddSource(std::vector<SceneSource>& sources, std::wstring name, std::vector<INode*> nodes) {
    // Example: two containers both named "Trees" give one source whose nodes are the first
    // container's followed by the second's.
    for (SceneSource& source : sources)
        if (source.name == name) {
            source.nodes.insert(source.nodes.end(), nodes.begin(), nodes.end());
            return;
        }
    sources.push_back({std::move(name), std::move(nodes)});
}

// The cast assumes the id names an interface of type T; a null answer from the host passes through
// as null.
template <class T>
T* CoreInterface(Interface_ID id) {
    return static_cast<T*>(GetCOREInterface(id));
}

}  // namespace

// A null node is accepted, meaning no target. Otherwise the node and each of its ancestors is
// compared against every instancing node.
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
        // Unlike ClearSlotIfUnlisted, this also clears invert.
        for (TextureBlock* block :
             {&group->maskTexture, &group->scaleTexture, &group->distanceTexture}) {
            block->use = false;
            block->invert = false;
            block->slot = TextureSlot();
        }
    }
}

void Tessmoor::OnTargetChanged() {
    // The active group's controls are stored first, because the reload at the end would otherwise
    // overwrite edits not yet stored.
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
    // The scratch mesh is only used to ask which map channels the target has; without a material
    // or a mesh, every texture rule is reset.
    if (!material || !GetNodeMesh(target.node, scratch, GetCOREInterface()->GetTime())) {
        ResetTextureSlots();
    } else {
        for (int i = 0; i < material->NumSubTexmaps(); ++i) {
            // Only bitmap textures whose map channel exists on the mesh are listed, each under its
            // sub-texmap index i.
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
    // Collision proxies are never models themselves.
    if (EndsWith(name, suffix)) return false;
    // A node without triangle geometry still qualifies when its proxy, named after it plus the
    // suffix, has triangle geometry.
    if (!IsTriangleGeometry(node)) {
        INode* proxy = GetCOREInterface()->GetINodeByName((name + suffix).c_str());
        if (!proxy || !IsTriangleGeometry(proxy)) return false;
    }
    for (const ModelRecord& record : models.records)
        if (record.node == node && record.fromLibrary) return false;
    // A merged library node stays the object's after a cancelled run or a run
    // that no longer uses its set, when no record holds it any more.
    for (INode* libraryNode : models.libraryNodeSlots)
        if (libraryNode == node) return false;
    return true;
}

// The container manager is fetched on each call; containers inside containers are listed too.
void Tessmoor::CollectContainerNodes(INode* node, INodeTab& list) {
    if (!node) return;
    auto* containers = CoreInterface<IContainerManager>(IID_CONTAINER_MANAGER());
    if (containers && containers->IsContainerNode(node)) list.AppendNode(node);
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        CollectContainerNodes(node->GetChildNode(i), list);
}

// The node itself counts when eligible, so the models of a nested container appear in both the
// inner and the outer source.
void Tessmoor::CollectContainerModels(INode* node, INode* ownNode, std::vector<INode*>& nodes) {
    if (IsEligibleModelNode(node, ownNode)) nodes.push_back(node);
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        CollectContainerModels(node->GetChildNode(i), ownNode, nodes);
}

std::vector<INode*> Tessmoor::EligibleNodes(const INodeTab& nodes, INode* ownNode) {
    std::vector<INode*> eligible;
    for (int i = 0; i < nodes.Count(); ++i)
        if (IsEligibleModelNode(nodes[i], ownNode)) eligible.push_back(nodes[i]);
    return eligible;
}

// Any other type gives an empty list.
std::vector<SceneSource> Tessmoor::CollectSceneSources(SourceType type, INode* ownNode) {
    std::vector<SceneSource> sources;
    if (type == ContainerNodes) {
        INodeTab containerNodes;
        CollectContainerNodes(GetCOREInterface()->GetRootNode(), containerNodes);
        for (int i = 0; i < containerNodes.Count(); ++i) {
            std::vector<INode*> nodes;
            CollectContainerModels(containerNodes[i], ownNode, nodes);
            AddSource(sources, containerNodes[i]->GetName(), std::move(nodes));
        }
    } else if (type == NamedSelections) {
        auto* sets = CoreInterface<INamedSelectionSetManager>(IID_NAMED_SELECTION_SET_MANAGER());
        // Without the manager, no named-selection sources are made.
        for (int j = 0; sets && j < sets->GetNumNamedSelSets(); ++j) {
            INodeTab nodes;
            sets->GetNamedSelSetList(nodes, j);
            const MCHAR* name = sets->GetNamedSelSetName(j);
            AddSource(sources, name ? name : L"", EligibleNodes(nodes, ownNode));
        }
    } else if (type == LayerObjects) {
        auto* layers = CoreInterface<ILayerManager>(LAYERMANAGER_INTERFACE());
        for (int k = 0; layers && k < layers->GetLayerCount(); ++k) {
            ILayer* layer = layers->GetLayer(k);
            INodeTab nodes;
            // The layer's nodes are copied into a tab so that they pass through the same
            // eligibility test as named selections.
            for (INode* node : layer->Nodes()) nodes.AppendNode(node);
            AddSource(sources, layer->GetName(), EligibleNodes(nodes, ownNode));
        }
    }
    return sources;
}

void Tessmoor::RefreshModelSources(Group& group) {
    // The handle starts at 0 in case no dependent answers the message, which is how the object
    // finds the node showing it.
    ULONG handle = 0;
    NotifyDependents(FOREVER, reinterpret_cast<PartID>(&handle), REFMSG_GET_NODE_HANDLE);
    INode* ownNode = GetCOREInterface()->GetINodeByHandle(handle);

    // The three kinds are rebuilt in a fixed order, each with its own thumbnail and icon for sets
    // new to the list.
    RebuildSourceList(group.modelSets[ContainerNodes], CollectSceneSources(ContainerNodes, ownNode),
                      SourceImage::ContainerThumb, SourceImage::ContainerIcon);
    RebuildSourceList(group.modelSets[NamedSelections],
                      CollectSceneSources(NamedSelections, ownNode),
                      SourceImage::NamedSelectionThumb, SourceImage::NamedSelectionIcon);
    RebuildSourceList(group.modelSets[LayerObjects], CollectSceneSources(LayerObjects, ownNode),
                      SourceImage::LayerThumb, SourceImage::LayerIcon);
}

void Tessmoor::RefreshAllModelSources() {
    // Each group is rebuilt from a fresh scan, so all groups list the same sets at the same
    // places.
    for (auto& group : groups) RefreshModelSources(*group);
}

void Tessmoor::RefreshActiveModelSources() {
    if (Group* active = ActiveGroup()) RefreshModelSources(*active);
}

}  // namespace Cobblane
