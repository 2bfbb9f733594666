#include "ui/InterfaceHooks.h"

#include "ui/WindowClasses.h"

namespace Cobblane {

namespace {

IHookObserver* hookObserver = nullptr;
bool targetButtonEnabled = false;

void Called(const char* hook) {
    if (hookObserver) hookObserver->HookCalled(hook);
}

}  // namespace

void SetHookObserver(IHookObserver* observer) { hookObserver = observer; }

// The rollouts whose controls these hooks act on are not built yet, so each of
// them finds its rollout closed.
void RefreshGroupList() { Called("RefreshGroupList"); }
void SetGroupRowFrozen(int, bool) { Called("SetGroupRowFrozen"); }
void StoreGroupFromUI(Group*) { Called("StoreGroupFromUI"); }
void LoadGroupIntoUI(Group*) { Called("LoadGroupIntoUI"); }
void EnableGroupParameters(bool) { Called("EnableGroupParameters"); }
void RefreshModelList() { Called("RefreshModelList"); }
void ShowTargetName(INode*) { Called("ShowTargetName"); }

void EnableTargetButton(bool enable) {
    Called("EnableTargetButton");
    targetButtonEnabled = enable;
}

bool TargetButtonEnabled() { return targetButtonEnabled; }

bool PullGenerateOptions(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                         int& tryLimit) {
    Called("PullGenerateOptions");
    convexHull = multithread = useCollisionObjects = false;
    tryLimit = 0;
    return false;
}

void PushGenerateOptions() { Called("PushGenerateOptions"); }

bool PullExportFlags(bool& groupByGroups, bool& groupByInstances) {
    Called("PullExportFlags");
    groupByGroups = groupByInstances = false;
    return false;
}

void ApplyDisplaySettings() { Called("ApplyDisplaySettings"); }
void RebuildStatistics() { Called("RebuildStatistics"); }
void UpdateStatisticsCounts() { Called("UpdateStatisticsCounts"); }
// No delete tool can be running while the viewport tools do not exist.
void LeaveDeleteModes() { Called("LeaveDeleteModes"); }
void EnableDeleteTools(bool) { Called("EnableDeleteTools"); }
void EnableUndoButton(bool) { Called("EnableUndoButton"); }
void EnableRegenerateButton(bool) { Called("EnableRegenerateButton"); }

void ShowErrorMessage(std::wstring caption, std::wstring text) {
    Called("ShowErrorMessage");
    MessageBoxW(GetCOREInterface()->GetMAXHWnd(), text.c_str(), caption.c_str(),
                MB_ICONERROR | MB_OK);
}

void RegisterWindowClasses(HINSTANCE module) {
    Called("RegisterWindowClasses");
    RegisterRolloutWindowClasses(module);
}

void UnregisterWindowClasses(HINSTANCE module) {
    Called("UnregisterWindowClasses");
    UnregisterRolloutWindowClasses(module);
}

}  // namespace Cobblane
