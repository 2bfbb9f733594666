// The host's node cloning: copies, instances or references of scene nodes.
#include <algorithm>
#include <map>

#include "host/host_app.h"
#include "host/interface.h"
#include "host/layer.h"
#include "host/remap_dir.h"
#include "host_state.h"

namespace {

// Adds the node and then, depth-first, each of its children, so every parent comes before its
// descendants; a node reached a second time is skipped, so it is cloned only once.
void CollectSubtree(INode* node, std::vector<INode*>& nodes) {
    if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) return;
    nodes.push_back(node);
    for (int i = 0; i < node->NumberOfChildren(); ++i) CollectSubtree(node->GetChildNode(i), nodes);
}

}  // namespace

bool Interface::CloneNodes(INodeTab& nodes, const Point3& offset, bool expandHierarchies,
                           CloneType cloneType, INodeTab* resultSource, INodeTab* resultTarget) {
    // The failure flag set by HostApp::FailNodeCloning makes the call fail before anything is
    // cloned.
    if (State().failNodeCloning) return false;
    std::vector<INode*> sources;
    for (int i = 0; i < nodes.Count(); ++i) {
        INode* node = nodes[i];
        // Null entries and the scene root are never cloned.
        if (!node || node->IsRootNode()) continue;
        if (expandHierarchies)
            CollectSubtree(node, sources);
        else if (std::find(sources.begin(), sources.end(), node) == sources.end())
            sources.push_back(node);
    }

    // Objects shared by several sources stay shared among their copies.
    RemapDir remap;
    // Maps each source to its clone, so a later child finds its parent's clone and is attached
    // under it; for A with child B and expandHierarchies set, A's clone goes under A's parent and
    // B's clone under A's clone.
    std::map<INode*, INode*> clones;
    for (INode* source : sources) {
        Object* object = source->GetObjectRef();
        // Only NODE_COPY gives the clone its own object; other clone types share the source's
        // object. A source whose object cannot be cloned is skipped.
        if (object && cloneType == NODE_COPY) {
            object = static_cast<Object*>(remap.CloneRef(object));
            if (!object) continue;
        }
        INode* clone = new INode(nextHandle_++, source->name_);
        auto parent = clones.find(source->GetParentNode());
        (parent != clones.end() ? parent->second : source->GetParentNode())->AttachChild(clone);
        if (source->layer_) source->layer_->AddToLayer(clone);
        clone->nodeTM_ = source->nodeTM_;
        // The clone keeps the source transform, moved by offset.
        clone->nodeTM_.Translate(offset);
        clone->offsetPos_ = source->offsetPos_;
        clone->offsetRot_ = source->offsetRot_;
        clone->offsetScale_ = source->offsetScale_;
        clone->wireColor_ = source->wireColor_;
        clone->hidden_ = source->hidden_;
        clone->animated_ = source->animated_;
        clone->SetObjectRef(object);
        // The material is shared with the source, never copied.
        clone->SetMtl(source->GetMtl());
        clones[source] = clone;
        if (resultSource) resultSource->Append(1, &source);
        if (resultTarget) resultTarget->Append(1, &clone);
        AnnounceNodeCreated(clone);
    }
    // True only when every collected source got a clone, so an empty or root-only selection also
    // counts as success.
    return clones.size() == sources.size();
}

namespace HostApp {

// Sets the flag that CloneNodes checks first.
void FailNodeCloning(bool fail) { State().failNodeCloning = fail; }

}  // namespace HostApp
