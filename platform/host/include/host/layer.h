// Host layers and the layer manager (a core interface).
#pragma once

#include <vector>

#include "host/hole_list.h"
#include "host/layer_properties.h"
#include "host/reference.h"

class INode;

inline Interface_ID LAYERMANAGER_INTERFACE() { return Interface_ID(0x77ff1709, 0x19186e96); }

class ILayer : public ReferenceTarget {
public:
    explicit ILayer(const MSTR& name) : name_(name), properties_(this) {}
    SClass_ID SuperClassID() override { return LAYER_CLASS_ID; }
    // Answers its properties interface unless the host is told to fail it;
    // interfaces by number are the reference target's.
    using ReferenceTarget::GetInterface;
    BaseInterface* GetInterface(Interface_ID id) override;
    // Owned by the layer manager, never deleted for lack of references.
    bool IsAutoDeletable() override { return false; }

    const MSTR& GetName() const { return name_; }
    // False when another layer has that name.
    bool SetName(const MSTR& name);
    // Moves the node from its layer onto this one.
    bool AddToLayer(INode* node);
    const std::vector<INode*>& Nodes() const { return nodes_.Items(); }
    // The layer this one nests under; null at the top.
    ILayer* GetParentLayer() const { return parent_; }
    // False, changing nothing, when parent is this layer or nests under it.
    bool SetParentLayer(ILayer* parent);

private:
    friend class INode;
    MSTR name_;
    HoleList<INode> nodes_;
    ILayer* parent_ = nullptr;
    ILayerProperties properties_;
};

class ILayerManager : public BaseInterface {
public:
    Interface_ID GetID() override { return LAYERMANAGER_INTERFACE(); }
    // Null when a layer of that name exists or the host cannot create one.
    ILayer* CreateLayer(const MSTR& name);
    ILayer* GetLayer(const MSTR& name) const;
    int GetLayerCount() const { return static_cast<int>(layers_.size()); }
    ILayer* GetLayer(int i) const;
    // The default layer "0" is always there and cannot be deleted, nor can a
    // layer that still holds nodes. Its dependents get REFMSG_TARGET_DELETED.
    bool DeleteLayer(const MSTR& name);

    ILayerManager();
    ~ILayerManager() override;

private:
    friend class ILayer;
    std::vector<ILayer*> layers_;
};
