/*
 * Runs the Target Mesh rollout: its name edit shows the edited object's target node, and its
 * button toggles the host's pick-node command mode. The edit interface and the dialog handle live
 * in a function-local static that WM_INITDIALOG sets and WM_DESTROY clears, so the public calls do
 * nothing while the rollout is closed. The edited object is fetched from theTargetDialogProc on
 * each use rather than stored.
 */
#include "ui/TargetRollout.h"

#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/InterfaceHooks.h"
#include "ui/PickNodeMode.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

constexpr int kNameEdit = 1045;
constexpr int kTargetButton = 1004;
constexpr const wchar_t* kNoTarget = L"No target selected...";

struct TargetControls {
    HWND dialog = nullptr;
    ICustEdit* name = nullptr;
};

// An object, not a pointer: it goes with the module when the host unloads it.
TargetControls& Controls() {
    static TargetControls controls;
    return controls;
}

IScatterObject* Edited() { return theTargetDialogProc.GetScatterObject(); }

void InitDialog(HWND dialog) {
    TargetControls& c = Controls();
    c.name = GetICustEdit(GetDlgItem(dialog, kNameEdit));
    // Without the edit interface, dialog also stays null, so EnableTargetPickButton does nothing
    // as well.
    if (!c.name) return;
    c.dialog = dialog;
    if (IScatterObject* object = Edited()) ShowTargetNodeName(object->TargetNode());
    HWND button = GetDlgItem(dialog, kTargetButton);
    SetWindowTextW(button, L"Select target node");
    AddTooltip(dialog, button, L"Choose mesh object in the scene to select it as target");
    // The initial state comes from the remembered flag, because EnableTargetPickButton has no
    // effect while the rollout is closed.
    EnableWindow(button, TargetButtonEnabled());
}

}  // namespace

void ShowTargetNodeName(INode* node) {
    TargetControls& c = Controls();
    if (c.name) c.name->SetText(node ? node->GetName() : kNoTarget);
}

void TogglePickTargetMode(HWND rollout) {
    IScatterObject* object = Edited();
    const TimeValue now = GetCOREInterface()->GetTime();
    if (!object || !object->ObjectValidity(now).InInterval(now)) return;
    Interface* ip = GetCOREInterface();
    PickNodeCommandMode* mode = GetPickNodeMode();
    // When the pick mode is not current, it is pointed at the object and pushed. When it is
    // current, it is removed.
    if (ip->GetCommandMode() != mode) {
        mode->Proc().SetScatterObject(object);
        ip->PushCommandMode(mode);
        return;
    }
    // After leaving the mode, the button caption and the name edit are written again from the
    // object's current target.
    ip->DeleteMode(mode);
    SetDlgItemTextW(rollout, kTargetButton, L"Select target node");
    ShowTargetNodeName(object->TargetNode());
}

void EnableTargetPickButton(bool enable) {
    if (HWND dialog = Controls().dialog) EnableWindow(GetDlgItem(dialog, kTargetButton), enable);
}

INT_PTR CALLBACK TargetRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == kTargetButton) TogglePickTargetMode(dialog);
            return TRUE;
        case WM_DESTROY: {
            TargetControls& c = Controls();
            // Both fields are cleared so that later calls see a closed rollout and do not touch
            // the released interface.
            if (c.name) ReleaseICustEdit(c.name);
            c.name = nullptr;
            c.dialog = nullptr;
            return TRUE;
        }
        default:
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

}  // namespace Cobblane
