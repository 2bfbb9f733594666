#include "NodeHelpers.h"
#include "Tessmoor.h"

namespace Cobblane {

namespace {

template <class T>
T* SlotValue(const std::vector<T*>& slots, int index) {
    return static_cast<size_t>(index) < slots.size() ? slots[static_cast<size_t>(index)] : nullptr;
}

template <class T>
void SetSlotValue(std::vector<T*>& slots, int index, T* value) {
    if (static_cast<size_t>(index) >= slots.size())
        slots.resize(static_cast<size_t>(index) + 1, nullptr);
    slots[static_cast<size_t>(index)] = value;
}

}  // namespace

int Tessmoor::NumRefs() {
    return FIRST_MODEL_REF + static_cast<int>(modelRecords.size()) +
           static_cast<int>(libraryMap.size());
}

Tessmoor::Slot Tessmoor::SlotOf(int i, int& index) {
    const int models = static_cast<int>(modelRecords.size());
    const int library = static_cast<int>(libraryMap.size());
    index = i - FIRST_MODEL_REF - models;
    if (index >= 0 && index < library) return Slot::Library;
    index = i - FIRST_MODEL_REF;
    if (index >= 0 && index < models) return Slot::Model;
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
            return targetNode;
        case Slot::Material:
            return displayMaterial;
        case Slot::Layer:
            return objectLayer;
        case Slot::Model:
            return SlotValue(modelNodeSlots, index);
        case Slot::Library:
            return SlotValue(libraryNodeSlots, index);
        case Slot::None:
            break;
    }
    return nullptr;
}

void Tessmoor::SetReference(int i, RefTargetHandle target) {
    int index = 0;
    switch (SlotOf(i, index)) {
        case Slot::Parameters:
            parameters = target;
            break;
        case Slot::Target:
            targetNode = dynamic_cast<INode*>(target);
            // An absent target empties the copy.
            GetNodeMesh(targetNode, targetMesh, GetCOREInterface()->GetTime());
            break;
        case Slot::Material:
            displayMaterial = dynamic_cast<MultiMtl*>(target);
            break;
        case Slot::Layer:
            objectLayer = dynamic_cast<ILayer*>(target);
            break;
        case Slot::Model: {
            INode* node = dynamic_cast<INode*>(target);
            SetSlotValue(modelNodeSlots, index, node);
            modelRecords[static_cast<size_t>(index)].node = node;
            break;
        }
        case Slot::Library:
            SetSlotValue(libraryNodeSlots, index, dynamic_cast<INode*>(target));
            break;
        case Slot::None:
            break;
    }
}

void Tessmoor::SetModelNode(int32_t i, INode* node) {
    if (i >= 0 && static_cast<size_t>(i) < modelRecords.size())
        ReplaceReference(FIRST_MODEL_REF + i, node);
}

INode* Tessmoor::GetModelNode(int32_t i) {
    return static_cast<uint32_t>(i) < modelRecords.size() ? SlotValue(modelNodeSlots, i) : nullptr;
}

void Tessmoor::SetLibraryNode(int32_t k, INode* node) {
    if (k >= 0 && static_cast<size_t>(k) < libraryMap.size())
        ReplaceReference(FIRST_MODEL_REF + static_cast<int>(modelRecords.size()) + k, node);
}

INode* Tessmoor::GetLibraryNode(int32_t k) {
    return static_cast<uint32_t>(k) < libraryMap.size() ? SlotValue(libraryNodeSlots, k) : nullptr;
}

}  // namespace Cobblane
