// The host application's side of the stand-in: what the host itself does or
// records, for the plug-in loader and for tests. Plug-in code never includes it.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"

namespace HostApp {

struct DeletedNode {
    ULONG handle;
    std::wstring name;
};

// Deletes every scene node (with the usual messages), every layer but the
// default one and every named selection set, clears the selection, the
// shared event log (which holds node changes, redraws, message boxes and
// window messages), the failures, the XRef records and the assertion reports,
// and sets the time to 0.
void ResetScene();

// Nodes deleted from the scene, in order, and the views' redraws, since the
// event log's last reset.
std::vector<DeletedNode> DeletedNodes();
int RedrawCount();
size_t NotificationCount();
// Reference targets alive in the process (nodes, objects, materials, maps,
// layers): what a load made and nothing took shows as one that never goes.
size_t LiveReferenceTargets();
// Messages reported through the host's assertion handler, in order.
const std::vector<std::wstring>& AssertionReports();
// Modules for which the language-pack locale was applied, in order.
const std::vector<HINSTANCE>& LocaleModules();

// The next count allocations through the host's heap operators fail.
void FailHeapAllocations(int count);
// While set, the layer manager cannot create layers.
void FailLayerCreation(bool fail);
// While set, layers do not answer their properties interface.
void FailLayerProperties(bool fail);
// While set, the object XRef manager refuses every request.
void FailXRefRequests(bool fail);
// While set, the host clones no node.
void FailNodeCloning(bool fail);

}  // namespace HostApp
