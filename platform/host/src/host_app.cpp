/*
 * Owns the process-wide HostState and the functions tests use to reset and inspect the host.
 * ResetScene empties the scene, the layers, the named selections and the logs, and clears the
 * failure switches. The other functions read counters and logs or set those switches.
 */
#include "host/host_app.h"

#include "host/interface.h"
#include "host/layer.h"
#include "host/named_selection.h"
#include "host/object_xref.h"
#include "host_state.h"
#include "win/event_log.h"

HostState& State() {
    static HostState* state = new HostState;
    return *state;
}

namespace HostApp {

void ResetScene() {
    Interface* core = GetCOREInterface();
    INode* root = core->GetRootNode();
    while (root->NumberOfChildren() > 0) core->DeleteNode(root->GetChildNode(0), FALSE);
    auto* layers = static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    // Walks backwards and stops at index 1, so layer 0 is kept and each deletion leaves the
    // unvisited lower indices in place.
    for (int i = layers->GetLayerCount() - 1; i > 0; --i)
        layers->DeleteLayer(layers->GetLayer(i)->GetName());
    static_cast<INamedSelectionSetManager*>(
        core->GetCOREInterface(IID_NAMED_SELECTION_SET_MANAGER()))
        ->RemoveAll();
    core->ClearNodeSelection();
    core->SetTime(0);
    WinStandIn::ResetEventLog();
    // The failure switches are cleared only after the scene is emptied, so the deletions above run
    // under whatever failures were set.
    State().failingAllocations = 0;
    State().failLayerCreation = false;
    State().failLayerProperties = false;
    State().failXRefRequests = false;
    State().failNodeCloning = false;
    static_cast<IObjXRefManager8*>(core->GetCOREInterface(IOBJXREFMANAGER8_INTERFACE_ID()))
        ->Reset();
    State().assertionReports.clear();
}

std::vector<DeletedNode> DeletedNodes() {
    std::vector<DeletedNode> nodes;
    // Rebuilt from the event log on each call, so ResetEventLog empties this list as well.
    for (const WinStandIn::Event& e : WinStandIn::Events(WinStandIn::EventKind::NodeDeleted))
        nodes.push_back({e.node, e.text});
    return nodes;
}

int RedrawCount() {
    // Counts the Redraw events logged since the event log was last reset.
    return static_cast<int>(WinStandIn::EventCount(WinStandIn::EventKind::Redraw));
}
size_t NotificationCount() { return State().notifications.size(); }
const std::vector<HINSTANCE>& LocaleModules() { return State().localeModules; }
void FailHeapAllocations(int count) { State().failingAllocations = count; }
void FailLayerCreation(bool fail) { State().failLayerCreation = fail; }
void FailLayerProperties(bool fail) { State().failLayerProperties = fail; }
void FailXRefRequests(bool fail) { State().failXRefRequests = fail; }
const std::vector<std::wstring>& AssertionReports() { return State().assertionReports; }

}  // namespace HostApp
