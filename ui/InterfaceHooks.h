// What the scatter object and the plug-in entry may ask of the rollouts. A
// hook whose rollout is not open does nothing (or gives its closed answer),
// so the scatter object works the same with or without rollouts.
#pragma once

#include <string>

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

struct Group;

void RefreshGroupList();
void SetGroupRowFrozen(int row, bool frozen);
void StoreGroupFromUI(Group* group);
void LoadGroupIntoUI(Group* group);
void EnableGroupParameters(bool enable);
void RefreshModelList();
void ShowTargetName(INode* node);
// Remembered even while the Target rollout is closed, so that the rollout
// applies it when it opens.
void EnableTargetButton(bool enable);
bool TargetButtonEnabled();
// The Generate rollout's options; false and all four zero while it is closed.
bool PullGenerateOptions(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                         int& tryLimit);
void PushGenerateOptions();
// The two export grouping flags; false and both cleared while the rollout is closed.
bool PullExportFlags(bool& groupByGroups, bool& groupByInstances);
void ApplyDisplaySettings();
void RebuildStatistics();
void UpdateStatisticsCounts();
void LeaveDeleteModes();
void EnableDeleteTools(bool enable);
void EnableUndoButton(bool enable);
void EnableRegenerateButton(bool enable);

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
