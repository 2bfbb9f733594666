/*
 * Maps the host's flat reference indices onto the object's parameter block, target node, display
 * material, layer, one node per model record and one node per library-map entry. NumRefs and
 * SlotOf share one layout: model references start at FIRST_MODEL_REF and library references follow
 * straight after the models, so both counts must be current whenever an index is resolved.
 * GetReference and SetReference both go through SlotOf. The Set*Node methods go through
 * ReplaceReference, while the Get*Node methods read the slot vectors directly.
 */
#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"

namespace Cobblane {

namespace {

// A slot past the vector's end reads as null, so a slot vector may be shorter than its record
// list.
template <class T>
T* SlotValue(const std::vector<T*>& slots, int index) {
    return static_cast<size_t>(index) < slots.size() ? slots[static_cast<size_t>(index)] : nullptr;
}

// Grows the vector with nulls up to index, so slots can be filled in any order.
template <class T>
void SetSlotValue(std::vector<T*>& slots, int index, T* value) {
    if (static_cast<size_t>(index) >= slots.size())
        slots.resize(static_cast<size_t>(index) + 1, nullptr);
    slots[static_cast<size_t>(index)] = value;
}

}  // namespace

int Tessmoor::NumRefs() {
    return FIRST_MODEL_REF + static_cast<int>(models.records.size()) +
           static_cast<int>(models.libraryMap.size());
}

// Resolves library indices first, then models, then the fixed references. With 3 models and 2
// library entries, i = FIRST_MODEL_REF + 4 gives library index 1, and i = FIRST_MODEL_REF + 1
// gives model index 1. Index is 0 for fixed slots and for None.
Tessmoor::Slot Tessmoor::SlotOf(int i, int& index) {
    const int modelCount = static_cast<int>(models.records.size());
    const int libraryCount = static_cast<int>(models.libraryMap.size());
    index = i - FIRST_MODEL_REF - modelCount;
    if (index >= 0 && index < libraryCount) return Slot::Library;
    index = i - FIRST_MODEL_REF;
    if (index >= 0 && index < modelCount) return Slot::Model;
    index = 0;
    switch (i) {
        case PARAMETERS_REF:
            return Slot::Parameters;
        case TARGET_REF:
            return Slot::Target;
        case MATERIAL_REF:
            return Slot::Material;
        case LAYER_REF:
            return Slot::Layer;
        default:
            return Slot::None;
    }
}

RefTargetHandle Tessmoor::GetReference(int i) {
    int index = 0;
    switch (SlotOf(i, index)) {
        case Slot::Parameters:
            return parameters;
        case Slot::Target:
            return target.node;
        case Slot::Material:
            return models.displayMaterial;
        case Slot::Layer:
            return models.objectLayer;
        case Slot::Model:
            return SlotValue(models.nodeSlots, index);
        case Slot::Library:
            return SlotValue(models.libraryNodeSlots, index);
        case Slot::None:
            break;
    }
    return nullptr;
}

void Tessmoor::SetReference(int i, RefTargetHandle value) {
    int index = 0;
    switch (SlotOf(i, index)) {
        case Slot::Parameters:
            parameters = value;
            break;
        case Slot::Target:
            target.node = dynamic_cast<INode*>(value);
            // An absent target empties the copy.
            GetNodeMesh(target.node, target.mesh, GetCOREInterface()->GetTime());
            // The target's index is cleared on every target assignment, even when the same node is
            // set again.
            deletion.targetIndex.reset();
            break;
        case Slot::Material:
            models.displayMaterial = dynamic_cast<MultiMtl*>(value);
            break;
        case Slot::Layer:
            models.objectLayer = dynamic_cast<ILayer*>(value);
            break;
        case Slot::Model: {
            INode* node = dynamic_cast<INode*>(value);
            SetSlotValue(models.nodeSlots, index, node);
            // SlotOf guarantees index < records.size(), so this write stays in range.
            models.records[static_cast<size_t>(index)].node = node;
            break;
        }
        case Slot::Library:
            SetSlotValue(models.libraryNodeSlots, index, dynamic_cast<INode*>(value));
            break;
        case Slot::None:
            break;
    }
}

void Tessmoor::SetModelNode(int32_t i, INode* node) {
    if (i >= 0 && static_cast<size_t>(i) < models.records.size())
        ReplaceReference(FIRST_MODEL_REF + i, node);
}

INode* Tessmoor::GetModelNode(int32_t i) {
    // The unsigned cast turns a negative i into a large value, so it is rejected without a
    // separate check.
    return static_cast<uint32_t>(i) < models.records.size() ? SlotValue(models.nodeSlots, i)
                                                            : nullptr;
}

void Tessmoor::SetLibraryNode(int32_t k, INode* node) {
    if (k >= 0 && static_cast<size_t>(k) < models.libraryMap.size())
        ReplaceReference(FIRST_MODEL_REF + static_cast<int>(models.records.size()) + k, node);
}

INode* Tessmoor::GetLibraryNode(int32_t k) {
    return static_cast<uint32_t>(k) < models.libraryMap.size()
               ? SlotValue(models.libraryNodeSlots, k)
               : nullptr;
}

}  // namespace Cobblane
