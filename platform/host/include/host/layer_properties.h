// The properties interface a layer answers by ID: adding nodes to it.
#pragma once

#include "host/base_interface.h"
#include "host/types.h"

class ILayer;
class INode;

inline Interface_ID LAYERPROPERTIES_INTERFACE() { return Interface_ID(0x202e0798, 0x3589129b); }

class ILayerProperties : public BaseInterface {
public:
    explicit ILayerProperties(ILayer* layer) : layer_(layer) {}
    Interface_ID GetID() override { return LAYERPROPERTIES_INTERFACE(); }
    // Moves the node from its layer onto this one.
    void addNode(INode* node);

private:
    ILayer* layer_;
};
