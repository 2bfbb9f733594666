/*
 * Implements the host's core interface, which holds a scene tree under a root node, a selection
 * list and a table of manager interfaces keyed by their ID. The constructor registers the layer,
 * instance, named-selection, container and xref managers. The destructor deletes the scene nodes
 * first and the managers after them. Creating a node attaches it to the root, puts it on layer 0
 * and announces it. Deleting a node moves its children to the root, drops it from the selection
 * and logs an event before it is freed.
 */
#include "host/interface.h"
#include "host/rollup_panel.h"

#include <algorithm>
#include <functional>

#include "host/class_directory.h"
#include "host/container.h"
#include "host/instance_manager.h"
#include "host/layer.h"
#include "host/named_selection.h"
#include "host/object_xref.h"
#include "host_state.h"
#include "viewport_state.h"
#include "win/event_log.h"
#include "win/window_table.h"

namespace {

// Pre-order depth-first search: a parent is tested before its children, and children in index
// order. Returns the first node that match accepts, or null.
INode* FindDepthFirst(INode* node, const std::function<bool(INode*)>& match) {
    if (match(node)) return node;
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        if (INode* found = FindDepthFirst(node->GetChildNode(i), match)) return found;
    return nullptr;
}

}  // namespace

Interface::Interface()
    : root_(new INode(0, L"Scene Root")),
      mainWindow_(WinStandIn::CreateApplicationWindow(L"Cobblane host")) {
    ILayerManager* layers = new ILayerManager;
    coreInterfaces_[layers->GetID()] = layers;
    IInstanceMgr* instances = new IInstanceMgr;
    coreInterfaces_[instances->GetID()] = instances;
    INamedSelectionSetManager* namedSets = new INamedSelectionSetManager;
    coreInterfaces_[namedSets->GetID()] = namedSets;
    IContainerManager* containers = new IContainerManager;
    coreInterfaces_[containers->GetID()] = containers;
    IObjXRefManager8* xrefs = new IObjXRefManager8;
    coreInterfaces_[xrefs->GetID()] = xrefs;
}

// Every node below the root is deleted, deepest first, and then every registered manager.
Interface::~Interface() {
    DeleteSubtree(root_);
    for (auto& entry : coreInterfaces_) delete entry.second;
}

INode* Interface::GetINodeByName(const MCHAR* name) {
    if (!name) return nullptr;
    // Only non-root nodes can match, so the root is never returned, even when its name is the one
    // asked for.
    return FindDepthFirst(root_, [&](INode* n) { return !n->IsRootNode() && n->name_ == name; });
}

INode* Interface::GetINodeByHandle(ULONG handle) {
    return FindDepthFirst(root_,
                          [&](INode* n) { return !n->IsRootNode() && n->handle_ == handle; });
}

// Handles come from a counter that only grows, so this method never hands out a deleted node's
// handle again. A null object leaves the name default-constructed.
INode* Interface::CreateObjectNode(Object* obj) {
    MSTR name;
    if (obj) obj->InitNodeName(name);
    INode* node = new INode(nextHandle_++, name);
    root_->AttachChild(node);
    // Every new node starts on layer 0, the layer the layer manager creates in its constructor.
    static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()))
        ->GetLayer(0)
        ->AddToLayer(node);
    node->SetObjectRef(obj);
    AnnounceNodeCreated(node);
    return node;
}

void Interface::DeleteNode(INode* node, BOOL redraw) {
    if (!node || node == root_) return;
    // Null and the root are ignored. The child loop relies on AttachChild taking the child off
    // this node, so that index 0 is a new child each time and the children outlive this node under
    // the root.
    node->NotifyTargetDeleted();
    while (node->NumberOfChildren() > 0) root_->AttachChild(node->GetChildNode(0));
    node->DetachFromParent();
    // Erase-remove drops every copy of the pointer before the node is freed.
    selection_.erase(std::remove(selection_.begin(), selection_.end(), node), selection_.end());
    WinStandIn::Event event;
    event.kind = WinStandIn::EventKind::NodeDeleted;
    // The handle and name are copied into the event while the node still exists.
    event.node = node->handle_;
    event.text = node->name_;
    WinStandIn::RecordEvent(event);
    node->DeleteAllRefsFromMe();
    delete node;
    if (redraw) RedrawViews(time_);
}

// Post-order: children are deleted first, always at index 0 because each deletion detaches one.
// The root ends up empty but is kept.
void Interface::DeleteSubtree(INode* node) {
    while (node->NumberOfChildren() > 0) DeleteSubtree(node->GetChildNode(0));
    if (node == root_) return;
    DeleteNode(node, FALSE);
}

void* Interface::CreateInstance(SClass_ID superID, Class_ID classID) {
    return ClassDirectory::Create(superID, classID);
}

// A nonzero clearSel empties the selection first. A node already selected is not added twice, and
// a null node only clears.
void Interface::SelectNode(INode* node, int clearSel) {
    if (clearSel) selection_.clear();
    if (node && std::find(selection_.begin(), selection_.end(), node) == selection_.end())
        selection_.push_back(node);
}

// Logs a redraw event and then runs the display callbacks for t. The flags argument is not used.
void Interface::RedrawViews(TimeValue t, DWORD) {
    WinStandIn::Event event;
    event.kind = WinStandIn::EventKind::Redraw;
    WinStandIn::RecordEvent(event);
    DrawDisplayCallbacks(t);
}

// An ID with no registered manager gives null.
BaseInterface* Interface::GetCOREInterface(Interface_ID id) {
    auto it = coreInterfaces_.find(id);
    return it == coreInterfaces_.end() ? nullptr : it->second;
}

Interface* GetCOREInterface() {
    // The core interface is also the edit interface handed to edited objects.
    static Interface* core = new IObjParam;
    // Built on the first call, and the same pointer is returned on every later call.
    return core;
}

// Looks up a manager on the single core instance; the result is null for an unregistered ID.
BaseInterface* GetCOREInterface(Interface_ID id) {
    return GetCOREInterface()->GetCOREInterface(id);
}
