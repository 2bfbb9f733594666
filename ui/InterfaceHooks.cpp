/*
 * Passes each hook the scatter object calls on to the rollout that serves it. Every hook first
 * reports its name to the installed observer, if any. Hooks that take a caller then act only when
 * that caller is the object the group dialog holder keeps; otherwise they do nothing, or fill
 * their out-parameters with the closed answer. The target button's enabled state is kept here as
 * well, so it outlives the Target rollout. Registering the window classes also records the module
 * the rollouts load their resources from.
 */
#include "ui/InterfaceHooks.h"

#include "ui/DeleteModelsRollout.h"
#include "ui/DialogProcHolders.h"
#include "ui/DisplayRollout.h"
#include "ui/DropsSelectRollout.h"
#include "ui/ExportRollout.h"
#include "ui/GenerateRollout.h"
#include "ui/GroupRollout.h"
#include "ui/ModuleInstance.h"
#include "ui/ParametersRollout.h"
#include "ui/PickNodeMode.h"
#include "ui/StatsRollout.h"
#include "ui/TargetRollout.h"
#include "ui/WindowClasses.h"

namespace Cobblane {

namespace {

// Null in the plug-in. Tests set it through SetHookObserver, and Called skips reporting while it
// is null.
IHookObserver* hookObserver = nullptr;
bool targetButtonEnabled = false;

// Every hook calls this before its edited-object check, so the observer also sees calls that end
// up doing nothing.
void Called(const char* hook) {
    if (hookObserver) hookObserver->HookCalled(hook);
}

// Every holder keeps the same edited object, so any one of them answers.
bool IsEdited(IScatterObject* caller) {
    // A null caller never matches, even when the holder itself answers null.
    return caller && caller == theGroupDialogProc.GetScatterObject();
}

}  // namespace

// Passing null removes the observer. The pointer is stored, not owned, so the observer must stay
// alive while it is installed.
void SetHookObserver(IHookObserver* observer) { hookObserver = observer; }

void RefreshGroupList(IScatterObject* caller) {
    Called("RefreshGroupList");
    if (IsEdited(caller)) RebuildGroupRows();
}

void SetGroupRowFrozen(IScatterObject* caller, int row, bool frozen) {
    Called("SetGroupRowFrozen");
    if (IsEdited(caller)) ShowGroupRowFrozen(row, frozen);
}

void StoreGroupFromUI(IScatterObject* caller, Group* group) {
    Called("StoreGroupFromUI");
    // StoreGroupControls also refuses while the Parameters rollout shows no group, so even a call
    // from the edited object can store nothing.
    if (IsEdited(caller)) StoreGroupControls(group);
}

void LoadGroupIntoUI(IScatterObject* caller, Group* group) {
    Called("LoadGroupIntoUI");
    // A null group blanks the title and disables the group controls rather than clearing their
    // values.
    if (IsEdited(caller)) LoadGroupControls(group);
}

void EnableGroupParameters(IScatterObject* caller, bool enable) {
    Called("EnableGroupParameters");
    if (IsEdited(caller)) EnableGroupControls(enable);
}

void ShowActiveGroupTitle(IScatterObject* caller, const std::wstring& name) {
    Called("ShowActiveGroupTitle");
    if (IsEdited(caller)) ShowGroupTitle(name);
}

void RefreshModelList(IScatterObject* caller) {
    Called("RefreshModelList");
    if (IsEdited(caller)) RefreshModelListBox();
}

// The rollouts of the hooks below have their controls but not their
// behaviour yet: each of these hooks finds nothing to act on.
void ShowTargetName(IScatterObject* caller, INode* node) {
    Called("ShowTargetName");
    if (IsEdited(caller)) ShowTargetNodeName(node);
}

void EnableTargetButton(IScatterObject* caller, bool enable) {
    Called("EnableTargetButton");
    if (!IsEdited(caller)) return;
    // Written only for the edited object and before the rollout is told, so a call from another
    // scatter object leaves the remembered state alone.
    targetButtonEnabled = enable;
    EnableTargetPickButton(enable);
}

bool TargetButtonEnabled() { return targetButtonEnabled; }

bool PullGenerateOptions(IScatterObject* caller, bool& convexHull, bool& multithread,
                         bool& useCollisionObjects, int& tryLimit) {
    Called("PullGenerateOptions");
    // For the edited object, both the result and the outputs come wholly from
    // ReadGenerateControls.
    if (IsEdited(caller))
        return ReadGenerateControls(convexHull, multithread, useCollisionObjects, tryLimit);
    // Also reached for a caller that is not edited, not only while the rollout is closed, so a
    // second scatter object never picks up the rollout's options.
    convexHull = multithread = useCollisionObjects = false;
    tryLimit = 0;
    return false;
}

void PushGenerateOptions(IScatterObject* caller) {
    Called("PushGenerateOptions");
    if (IsEdited(caller)) ShowGenerateOptions(caller);
}

bool PullExportFlags(IScatterObject* caller, bool& groupByGroups, bool& groupByInstances) {
    Called("PullExportFlags");
    if (IsEdited(caller)) return ReadExportControls(groupByGroups, groupByInstances);
    // Same closed answer as above, given to any caller that is not edited.
    groupByGroups = groupByInstances = false;
    return false;
}

void ApplyDisplaySettings(IScatterObject* caller) {
    Called("ApplyDisplaySettings");
    if (IsEdited(caller)) StoreDisplayControls();
}

void RebuildStatistics(IScatterObject* caller) {
    Called("RebuildStatistics");
    if (IsEdited(caller)) RebuildStatisticsTable();
}

void UpdateStatisticsCounts(IScatterObject* caller) {
    Called("UpdateStatisticsCounts");
    if (IsEdited(caller)) UpdateStatisticsTableCounts();
}

void LeaveDeleteModes() {
    Called("LeaveDeleteModes");
    EndDeleteModes();
}

void LeaveDeleteModesFor(IScatterObject* caller) {
    Called("LeaveDeleteModesFor");
    // Not gated by IsEdited: the caller is only matched against the running tool, so an object
    // that is not the edited one can still end a tool running for it.
    EndDeleteModesFor(caller);
}

void LeavePickTargetMode(IScatterObject* caller) {
    Called("LeavePickTargetMode");
    // Also ungated, for the same reason: the pick mode compares the caller itself.
    EndPickNodeModeFor(caller);
}

void EnableDeleteTools(IScatterObject* caller, bool enable) {
    Called("EnableDeleteTools");
    if (IsEdited(caller)) EnableDeleteToolButtons(enable);
}

void EnableUndoButton(IScatterObject* caller, bool enable) {
    Called("EnableUndoButton");
    if (IsEdited(caller)) EnableUndoControl(enable);
}

void EnableRegenerateButton(IScatterObject* caller, bool enable) {
    Called("EnableRegenerateButton");
    if (IsEdited(caller)) EnableRegenerateControl(enable);
}

// Takes no caller and shows the box whatever is edited. MB_OK makes the call block until the box
// is dismissed.
void ShowErrorMessage(std::wstring caption, std::wstring text) {
    Called("ShowErrorMessage");
    MessageBoxW(GetCOREInterface()->GetMAXHWnd(), text.c_str(), caption.c_str(),
                MB_ICONERROR | MB_OK);
}

void RegisterWindowClasses(HINSTANCE module) {
    Called("RegisterWindowClasses");
    // The module is stored before the classes are registered, so RolloutModule stops answering
    // null from here on.
    SetRolloutModule(module);
    RegisterRolloutWindowClasses(module);
}

void UnregisterWindowClasses(HINSTANCE module) {
    Called("UnregisterWindowClasses");
    // Leaves the stored module as it is.
    UnregisterRolloutWindowClasses(module);
}

}  // namespace Cobblane
