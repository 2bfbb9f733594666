// Reading scene nodes: a node's triangle mesh and its object transform.
#pragma once

#include "host_sdk.h"

namespace Cobblane {

// The node's triangle mesh at time t. No node: mesh emptied, false. A node
// whose object is not geometry that converts to a triangle object: false,
// mesh left as it was.
bool GetNodeMesh(INode* node, Mesh& mesh, TimeValue t);

// The node's object offset: scale, then rotation, then translation.
Matrix3 ComputeObjectOffsetTM(INode* node);

// Object space to world: the object offset, then the node transform at the
// host's current time.
Matrix3 ComputeObjectTM(INode* node);

}  // namespace Cobblane
