/*
 * Forwards a node addition to its layer, which moves the node there.
 */
#include "host/layer_properties.h"

#include "host/layer.h"

void ILayerProperties::addNode(INode* node) { layer_->AddToLayer(node); }
