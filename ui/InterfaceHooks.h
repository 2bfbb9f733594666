// What the scatter object and the plug-in entry may ask of the rollouts. A
// hook whose rollout is not open does nothing (or gives its closed answer),
// so the scatter object works the same with or without rollouts.
#pragma once

#include <string>

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

struct Group;
class IScatterObject;

// Every hook that reads or writes a group or shows the object's data names
// the object that calls it and does nothing unless that object is the one
// being edited: with two scatter objects on one target, the one not edited
// must neither take the rollouts' values nor show its own in them.
void RefreshGroupList(IScatterObject* caller);
void SetGroupRowFrozen(IScatterObject* caller, int row, bool frozen);
void StoreGroupFromUI(IScatterObject* caller, Group* group);
// A null group shows none; the controls are then never stored.
void LoadGroupIntoUI(IScatterObject* caller, Group* group);
void EnableGroupParameters(IScatterObject* caller, bool enable);
// The Active Group Parameters rollout's title, after the active group's rename.
void ShowActiveGroupTitle(IScatterObject* caller, const std::wstring& name);
void RefreshModelList(IScatterObject* caller);
void ShowTargetName(IScatterObject* caller, INode* node);
// Remembered even while the Target rollout is closed, so that the rollout
// applies it when it opens.
void EnableTargetButton(IScatterObject* caller, bool enable);
bool TargetButtonEnabled();
// The Generate rollout's options; false and all four zero while it is closed.
bool PullGenerateOptions(IScatterObject* caller, bool& convexHull, bool& multithread,
                         bool& useCollisionObjects, int& tryLimit);
void PushGenerateOptions(IScatterObject* caller);
// The two export grouping flags; false and both cleared while the rollout is closed.
bool PullExportFlags(IScatterObject* caller, bool& groupByGroups, bool& groupByInstances);
void ApplyDisplaySettings(IScatterObject* caller);
void RebuildStatistics(IScatterObject* caller);
void UpdateStatisticsCounts(IScatterObject* caller);
// Acts on the host's command modes whichever object calls.
void LeaveDeleteModes();
// Ends the running delete tool when it deletes from the caller.
void LeaveDeleteModesFor(IScatterObject* caller);
// Ends the target pick when it picks for the caller.
void LeavePickTargetMode(IScatterObject* caller);
void EnableDeleteTools(IScatterObject* caller, bool enable);
void EnableUndoButton(IScatterObject* caller, bool enable);
void EnableRegenerateButton(IScatterObject* caller, bool enable);

// A modal error box over the host's main window, open rollouts or not.
void ShowErrorMessage(std::wstring caption, std::wstring text);

// The five window classes of the rollouts' custom windows.
void RegisterWindowClasses(HINSTANCE module);
void UnregisterWindowClasses(HINSTANCE module);

// Told the name of every hook called; lets the scatter object's tests see what
// it asked of the rollouts. None is installed in the plug-in.
class IHookObserver {
public:
    virtual ~IHookObserver() = default;
    virtual void HookCalled(const char* hook) = 0;
};
void SetHookObserver(IHookObserver* observer);

}  // namespace Cobblane
