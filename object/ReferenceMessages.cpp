#include <vector>

#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

// Messages this object answers that the host names by number only.
constexpr RefMessage kModifierAdded = 0xF9;
constexpr RefMessage kMaterialGone = 0x103;
// The target's material or its mapping changed.
constexpr RefMessage kMaterialAssigned = 0x235;
constexpr RefMessage kMaterialChanged = 0x275;

// Every model record whose node is the sender. Records may share a node, and
// each of them must follow it, not only the first.
std::vector<int32_t> ModelsHolding(Tessmoor& object, RefTargetHandle sender) {
    std::vector<int32_t> held;
    for (size_t i = 0; i < object.models.records.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (object.models.records[i].node == sender || object.GetModelNode(index) == sender)
            held.push_back(index);
    }
    return held;
}

}  // namespace

RefResult Tessmoor::NotifyRefChanged(const Interval&, RefTargetHandle sender, PartID&,
                                     RefMessage message, BOOL) {
    if (!sender) return REF_SUCCEED;
    const TimeValue now = GetCOREInterface()->GetTime();
    switch (message) {
        case REFMSG_TARGET_DELETED:
            OnReferenceDeleted(sender);
            break;
        case REFMSG_CHANGE:
            if (sender == target.node) {
                GetNodeMesh(target.node, target.mesh, now);
                deletion.targetIndex.reset();
                break;
            }
            if (const auto held = ModelsHolding(*this, sender); !held.empty()) {
                for (int32_t i : held) RefreshModelMesh(i);
                RefreshInstancingNodes(false);
            }
            break;
        case REFMSG_NODE_NAMECHANGE:
            if (sender == target.node) ShowTargetName(this, target.node);
            break;
        case kModifierAdded:
            if (sender == target.node) {
                GetNodeMesh(target.node, target.mesh, now);
                deletion.targetIndex.reset();
                // The triangles were renumbered: the deleted areas no longer match.
                deletion.deletedTriangles.clear();
            }
            break;
        case REFMSG_NODE_WIRECOLOR_CHANGED:
            FollowModelMaterial(sender);
            break;
        case kMaterialAssigned:
        case kMaterialChanged:
            // Its textures are listed again and rules on vanished ones turned
            // off; a model node may be the target too.
            if (sender == target.node) OnTargetChanged();
            FollowModelMaterial(sender);
            break;
        case kMaterialGone:
            if (sender == models.displayMaterial) ReplaceReference(MATERIAL_REF, nullptr);
            break;
        default:
            break;
    }
    // Every message goes on to the object's own dependents.
    return REF_SUCCEED;
}

void Tessmoor::FollowModelMaterial(RefTargetHandle sender) {
    const auto held = ModelsHolding(*this, sender);
    if (held.empty()) return;
    for (int32_t i : held) SetDisplayMaterial(i);
    RefreshInstancingNodes(false);
}

void Tessmoor::OnReferenceDeleted(RefTargetHandle sender) {
    if (sender == parameters) {
        parameters = nullptr;
        return;
    }
    if (sender == target.node) {
        // An absent target empties the mesh copy.
        SetReference(TARGET_REF, nullptr);
        ShowTargetName(this, nullptr);
        return;
    }
    if (sender == models.objectLayer) {
        models.objectLayer = nullptr;
        return;
    }
    // Every record and library slot that holds the node lets it go: records
    // may share a node, and a node left in any slot would dangle.
    const auto held = ModelsHolding(*this, sender);
    for (int32_t i : held) {
        SetReference(FIRST_MODEL_REF + i, nullptr);
        // Without its node the record's mesh reads as empty.
        RefreshModelMesh(i);
    }
    if (!held.empty()) RefreshInstancingNodes(false);
    const int modelCount = static_cast<int>(models.records.size());
    for (size_t k = 0; k < models.libraryNodeSlots.size(); ++k)
        if (models.libraryNodeSlots[k] == sender)
            SetReference(FIRST_MODEL_REF + modelCount + static_cast<int>(k), nullptr);
}

}  // namespace Cobblane
