// Copies of the scatter object and its rescaling with the system unit.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"

namespace Cobblane {

namespace {

// The largest number appended to a copied layer's name before the clone goes
// without a layer.
constexpr int kLastLayerCopyNumber = 150;

ILayer* CreateCopyLayer(ILayer* source) {
    auto* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    if (!source || !layers) return nullptr;
    for (int i = 0; i <= kLastLayerCopyNumber; ++i)
        if (ILayer* layer = layers->CreateLayer(source->GetName() + L"_copy_" + std::to_wstring(i)))
            return layer;
    return nullptr;
}

// A library node's copy is named "<name>_copy"; a collision proxy's copy
// "<model>_copy_cbcollision", so that the copied model finds it by name.
MSTR CopyName(const MSTR& name) {
    const MSTR suffix = Text(ConfigText::CollisionSuffix);
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size()) + L"_copy" + suffix;
    return name + L"_copy";
}

// A copy of the node alone (its children are library nodes of their own,
// copied from their slots) at the source's transform, on the layer when
// there is one; null when the host does not clone it.
INode* CopyLibraryNode(INode* node, ILayer* layer) {
    Interface* core = GetCOREInterface();
    INodeTab sources;
    sources.AppendNode(node);
    INodeTab copies;
    core->CloneNodes(sources, Point3(), false, NODE_COPY, nullptr, &copies);
    INode* copy = copies.Count() == 1 ? copies[0] : nullptr;
    if (!copy) return nullptr;
    copy->SetName(CopyName(node->GetName()));
    const TimeValue t = core->GetTime();
    copy->SetNodeTM(t, node->GetNodeTM(t));
    if (layer)
        if (auto* properties =
                static_cast<ILayerProperties*>(layer->GetInterface(LAYERPROPERTIES_INTERFACE())))
            properties->addNode(copy);
    return copy;
}

// The deletion state with every group id replaced through ids; entries of
// groups not in ids are dropped.
DeletionState RemapDeletionState(const DeletionState& source,
                                 const std::map<GroupId, GroupId>& ids) {
    auto mapped = [&ids](GroupId id, GroupId& to) {
        auto it = ids.find(id);
        if (it == ids.end()) return false;
        to = it->second;
        return true;
    };
    DeletionState state;
    GroupId to = 0;
    for (const UndoStep& step : source.undoStack) {
        UndoStep copy;
        for (const auto& deleted : step.deletedSamples)
            if (mapped(deleted.first, to)) copy.deletedSamples.emplace_back(to, deleted.second);
        for (GroupId frozen : step.frozenGroups)
            if (mapped(frozen, to)) copy.frozenGroups.push_back(to);
        if (!copy.deletedSamples.empty()) state.undoStack.push_back(std::move(copy));
    }
    state.deletedTriangles = source.deletedTriangles;
    for (const auto& bits : source.keepBits)
        if (mapped(bits.first, to)) state.keepBits[to] = bits.second;
    state.deletionPending = source.deletionPending;
    state.sampleGrid = source.sampleGrid;
    for (auto& cell : state.sampleGrid.cells) {
        auto& entries = cell.second.entries;
        std::vector<SampleGrid::Entry> kept;
        kept.reserve(entries.size());
        for (const auto& entry : entries)
            if (mapped(entry.first, to)) kept.emplace_back(to, entry.second);
        entries = std::move(kept);
    }
    return state;
}

}  // namespace

ReferenceTarget* Tessmoor::Clone(RemapDir& remap) {
    auto* clone = new Tessmoor(false);
    clone->ReplaceReference(PARAMETERS_REF, remap.CloneRef(parameters));
    clone->ReplaceReference(TARGET_REF, target.node);
    clone->ReplaceReference(MATERIAL_REF, remap.CloneRef(models.displayMaterial));

    // The records come whole; their nodes are set below, slot by slot.
    clone->models.records = models.records;
    for (ModelRecord& record : clone->models.records) record.node = nullptr;
    clone->models.libraryMap = models.libraryMap;
    clone->models.heldLibraryEntries = models.heldLibraryEntries;
    clone->ReplaceReference(LAYER_REF, CreateCopyLayer(models.objectLayer));

    // Library models are the object's own hidden nodes, so the clone gets
    // copies of them; scene models are shared.
    const int32_t librarySlots = static_cast<int32_t>(models.libraryMap.size());
    std::map<INode*, INode*> copies;
    for (int32_t k = 0; k < librarySlots; ++k)
        if (INode* node = GetLibraryNode(k))
            if (INode* copy = CopyLibraryNode(node, clone->models.objectLayer)) {
                clone->SetLibraryNode(k, copy);
                copies[node] = copy;
            }
    // A merged proxy hangs below its model; its copy hangs below the model's
    // copy, so that nothing of the clone stays below the source's nodes.
    for (const auto& copied : copies) {
        const auto parent = copies.find(copied.first->GetParentNode());
        if (parent != copies.end()) parent->second->AttachChild(copied.second);
    }
    for (size_t i = 0; i < models.records.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        INode* node = GetModelNode(index);
        if (!models.records[i].fromLibrary) {
            clone->SetModelNode(index, node);
            continue;
        }
        for (int32_t k = 0; k < librarySlots; ++k)
            if (node && GetLibraryNode(k) == node) {
                clone->SetModelNode(index, clone->GetLibraryNode(k));
                break;
            }
    }

    clone->display.iconSize = display.iconSize;
    clone->display.iconCorner = display.iconCorner;
    clone->display.iconMesh = display.iconMesh;
    clone->presetIndex = presetIndex;

    // The clone's groups get ids of its own; state kept per group outside
    // the groups follows them by position, so none of it reaches a source group.
    clone->groups.clear();
    std::map<GroupId, GroupId> ids;
    for (const GroupEntry& entry : groups)
        ids[entry.id] = clone->AdoptGroup(std::make_unique<Group>(*entry));
    clone->activeGroupIndex = activeGroupIndex;
    clone->nextGroupNumber = nextGroupNumber;

    clone->models.footprints = models.footprints;
    clone->display.contentBox = display.contentBox;
    clone->generation.distributionMesh = generation.distributionMesh;
    clone->target.textureSlots = target.textureSlots;
    clone->generation.options = generation.options;
    clone->generation.hasResult = generation.hasResult;
    clone->display.usePlaceholders = display.usePlaceholders;
    clone->display.placeholderShapes = display.placeholderShapes;
    clone->display.placeholderNames = display.placeholderNames;
    clone->display.placeholderIndex = display.placeholderIndex;
    clone->display.displayLimit = display.displayLimit;
    clone->display.displayFraction = display.displayFraction;
    clone->deletion = RemapDeletionState(deletion, ids);

    BaseClone(this, clone, remap);
    return clone;
}

void Tessmoor::RescaleWorldUnits(float f) {
    for (GroupEntry& entry : groups) {
        for (DistributionLibrary::Sample& sample : entry->samples)
            for (double& c : sample.transform.m[3]) c *= f;
        entry->minDistance *= f;
        entry->maxDistance *= f;
        // Footprints are not scaled, but the placed radii are distances too.
        entry->maxRadius *= f;
    }
    // The distribution mesh must stay where the samples now stand, or the
    // brush grid and a regeneration of deleted areas would miss them.
    DistributionLibrary::Mesh& mesh = generation.distributionMesh;
    for (DistributionLibrary::Vertex& v : mesh.vertices) {
        v.x *= f;
        v.y *= f;
        v.z *= f;
    }
    for (DistributionLibrary::Triangle& t : mesh.triangles) t.area *= static_cast<double>(f) * f;
    mesh.boxMin = mesh.boxMin * static_cast<double>(f);
    mesh.boxMax = mesh.boxMax * static_cast<double>(f);
    display.contentBox.pmin = display.contentBox.pmin * f;
    display.contentBox.pmax = display.contentBox.pmax * f;
    if (deletion.sampleGrid.Usable()) RebuildSampleGrid(deletion.sampleGrid.cellSize * f);
    display.iconSize *= f;
    display.iconCorner = display.iconCorner * f;
    BuildIconMesh();
    // The samples moved in place, where the shown transforms cannot see it.
    display.shownInstances = ShownInstances();
}

}  // namespace Cobblane
