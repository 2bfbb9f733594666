/*
 * Implements scene nodes. Each node references its object and material, and keeps a node
 * transform, an object offset, a name, a wire colour, a layer and a parent/children hierarchy.
 * Changing the name, the wire colour or the transform notifies dependents with a matching message.
 */
#include "host/inode.h"

#include "host/layer.h"

INode::~INode() {
    // Removes the node from its layer's node list, so the layer keeps no pointer to a destroyed
    // node.
    if (layer_) layer_->nodes_.Remove(this);
}

RefTargetHandle INode::GetReference(int i) {
    if (i == OBJECT_REF) return object_;
    if (i == MATERIAL_REF) return material_;
    return nullptr;
}

void INode::SetReference(int i, RefTargetHandle target) {
    // A target of the wrong type is stored as null, because dynamic_cast fails.
    if (i == OBJECT_REF) object_ = dynamic_cast<Object*>(target);
    if (i == MATERIAL_REF) material_ = dynamic_cast<Mtl*>(target);
}

void INode::SetName(const MSTR& name) {
    name_ = name;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_NODE_NAMECHANGE);
}

void INode::SetWireColor(DWORD colour) {
    wireColor_ = colour;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_NODE_WIRECOLOR_CHANGED);
}

Matrix3 INode::GetNodeTM(TimeValue, Interval* valid) {
    // The node transform is not animated here, so intersecting with FOREVER leaves the caller's
    // interval unchanged.
    if (valid) *valid &= FOREVER;
    return nodeTM_;
}

Matrix3 INode::GetObjectTM(TimeValue t, Interval* valid) {
    Matrix3 offset;
    offset.PreTranslate(offsetPos_);
    // The offset applies translation, then rotation, then scale, and the node transform comes
    // after, so the object TM is offset * node TM.
    PreRotateMatrix(offset, offsetRot_);
    ApplyScaling(offset, offsetScale_);
    return offset * GetNodeTM(t, valid);
}

void INode::SetNodeTM(TimeValue, const Matrix3& tm) {
    nodeTM_ = tm;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

RefResult INode::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID& partID,
                                  RefMessage message, BOOL) {
    // Answers a handle query from its own object by writing handle_ into the ULONG that partID
    // points to; REF_STOP ends the query there.
    if (message == REFMSG_GET_NODE_HANDLE && hTarget == object_) {
        *reinterpret_cast<ULONG*>(partID) = handle_;
        return REF_STOP;
    }
    return REF_SUCCEED;
}

const ObjectState& INode::EvalWorldState(TimeValue t, BOOL evalHidden) {
    // A hidden node evaluates to an empty state unless evalHidden is set. The result is kept in
    // state_, and the returned reference is overwritten by the next call.
    state_ = (object_ && (evalHidden || !hidden_)) ? object_->Eval(t) : ObjectState();
    return state_;
}

void INode::AttachChild(INode* child) {
    if (!child) return;
    // Checks this node and each of its ancestors, so attaching a node to itself or to one of its
    // ancestors is ignored.
    for (INode* n = this; n; n = n->parent_)
        if (n == child) return;  // would make a cycle
    // Leaves the previous parent first, so a node appears in only one children list.
    child->DetachFromParent();
    child->parent_ = this;
    children_.Append(child);
}

void INode::DetachFromParent() {
    if (!parent_) return;
    parent_->children_.Remove(this);
    parent_ = nullptr;
}
