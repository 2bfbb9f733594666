/*
 * Layers hold a name, an optional parent layer and their member nodes. The manager owns them in a
 * list whose first entry, named "0", is made in its constructor and cannot be deleted. Names stay
 * unique through the manager, adding a node to a layer takes it off its former one, and parent
 * links are kept free of cycles.
 */
#include "host/layer.h"

#include <algorithm>

#include "host/inode.h"
#include "host/interface.h"
#include "host_state.h"

namespace {

ILayerManager* Manager() {
    return static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
}

}  // namespace

BaseInterface* ILayer::GetInterface(Interface_ID id) {
    // A host state flag can hide the properties interface. Other IDs go to the base class.
    if (id == LAYERPROPERTIES_INTERFACE() && !State().failLayerProperties) return &properties_;
    return ReferenceTarget::GetInterface(id);
}

bool ILayer::SetName(const MSTR& name) {
    ILayer* other = Manager()->GetLayer(name);
    if (other && other != this) return false;
    name_ = name;
    return true;
}

bool ILayer::AddToLayer(INode* node) {
    if (!node) return false;
    // The node's layer_ back-pointer and each layer's node list are kept in step.
    if (node->layer_) node->layer_->nodes_.Remove(node);
    node->layer_ = this;
    nodes_.Append(node);
    return true;
}

bool ILayer::SetParentLayer(ILayer* parent) {
    // Walks up from the proposed parent; meeting this layer means a cycle, for example making A
    // the child of its own child B. A null parent always succeeds.
    for (ILayer* above = parent; above; above = above->parent_)
        if (above == this) return false;
    parent_ = parent;
    return true;
}

ILayerManager::ILayerManager() { layers_.push_back(new ILayer(L"0")); }

ILayerManager::~ILayerManager() {
    for (ILayer* layer : layers_) delete layer;
}

ILayer* ILayerManager::CreateLayer(const MSTR& name) {
    if (State().failLayerCreation || name.empty() || GetLayer(name)) return nullptr;
    layers_.push_back(new ILayer(name));
    return layers_.back();
}

ILayer* ILayerManager::GetLayer(const MSTR& name) const {
    for (ILayer* layer : layers_)
        if (layer->GetName() == name) return layer;
    return nullptr;
}

ILayer* ILayerManager::GetLayer(int i) const {
    return (i >= 0 && i < GetLayerCount()) ? layers_[static_cast<size_t>(i)] : nullptr;
}

bool ILayerManager::DeleteLayer(const MSTR& name) {
    ILayer* layer = GetLayer(name);
    // Layer 0 and any layer that still holds nodes are refused.
    if (!layer || layer == layers_.front() || !layer->Nodes().empty()) return false;
    layer->NotifyTargetDeleted();
    layers_.erase(std::find(layers_.begin(), layers_.end(), layer));
    // Its child layers move to the top rather than keep a parent that is gone.
    for (ILayer* other : layers_)
        if (other->GetParentLayer() == layer) other->SetParentLayer(nullptr);
    delete layer;
    return true;
}
