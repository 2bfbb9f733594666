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
            if (sender == target.node) GetNodeMesh(target.node, target.mesh, now);
            break;
        case REFMSG_NODE_NAMECHANGE:
            if (sender == target.node) ShowTargetName(target.node);
            break;
        case kModifierAdded:
            if (sender == target.node) {
                GetNodeMesh(target.node, target.mesh, now);
                // The triangles were renumbered: the deleted areas no longer match.
                deletion.deletedTriangles.clear();
            }
            break;
        case kMaterialAssigned:
        case kMaterialChanged:
            // Its textures are listed again and rules on vanished ones turned off.
            if (sender == target.node) OnTargetChanged();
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

void Tessmoor::OnReferenceDeleted(RefTargetHandle sender) {
    if (sender == parameters) {
        parameters = nullptr;
        return;
    }
    if (sender == target.node) {
        // An absent target empties the mesh copy.
        SetReference(TARGET_REF, nullptr);
        ShowTargetName(nullptr);
        return;
    }
    if (sender == models.objectLayer) {
        models.objectLayer = nullptr;
        return;
    }
    // Every record and library slot that holds the node lets it go: records
    // may share a node, and a node left in any slot would dangle.
    bool modelCleared = false;
    for (size_t i = 0; i < models.records.size(); ++i) {
        if (models.records[i].node != sender && GetModelNode(static_cast<int32_t>(i)) != sender)
            continue;
        SetReference(FIRST_MODEL_REF + static_cast<int>(i), nullptr);
        models.records[i].mesh = Mesh();
        modelCleared = true;
    }
    if (modelCleared) RefreshInstancingNodes(false);
    const int modelCount = static_cast<int>(models.records.size());
    for (size_t k = 0; k < models.libraryNodeSlots.size(); ++k)
        if (models.libraryNodeSlots[k] == sender)
            SetReference(FIRST_MODEL_REF + modelCount + static_cast<int>(k), nullptr);
}

}  // namespace Cobblane
