/*
 * Runs the rollout that starts and ends the three delete tools, sets the brush size and triggers
 * undo and regeneration. The dialog procedure fills one static record with the rollout's control
 * handles on WM_INITDIALOG and resets it on WM_DESTROY. Every other function checks the spinner in
 * that record to tell whether the rollout is open. Tool buttons reach the toggle functions. These
 * push the tool's command mode with the current object and the controls it disables, or pop it
 * when it is already the host's current mode.
 */
#include "ui/DeleteModelsRollout.h"

#include <vector>

#include "ui/DeleteModes.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutFramework.h"
#include "ui/RolloutList.h"

namespace Cobblane {

namespace {

// The ids of the dialog's controls. GetDlgItem and WM_COMMAND match against them, so they must
// agree with the dialog template.
enum Control {
    kUndo = 1005,
    kDeleteArea = 1063,
    kRegenerate = 1065,
    kDeleteModel = 1066,
    kDeleteBrush = 1067,
    kBrushEdit = 1068,
    kBrushSpinner = 1071,
};

// The rollout's controls while it is open; the spinner is null while closed.
struct DeleteModelsRollout {
    HWND deleteArea = nullptr;
    HWND deleteModel = nullptr;
    HWND deleteBrush = nullptr;
    HWND undo = nullptr;
    HWND regenerate = nullptr;
    ISpinnerControl* spinner = nullptr;
};

// A function-local static, built on first call and shared by the dialog procedure and every
// exported function, so it holds one rollout's handles at a time.
DeleteModelsRollout& Rollout() {
    static DeleteModelsRollout rollout;
    return rollout;
}

// The object of an open rollout, when the current time lies in its validity.
IScatterObject* ObjectToEdit() {
    IScatterObject* object = theDeleteModelsDialogProc.GetScatterObject();
    // A closed rollout (null spinner) gives no object, so no tool starts without the controls it
    // will disable.
    if (!object || !Rollout().spinner) return nullptr;
    const TimeValue t = GetCOREInterface()->GetTime();
    const Interval valid = object->ObjectValidity(t);
    // Example: with validity [0, 100], a current time of 120 gives null and the toggle does
    // nothing.
    if (t < valid.Start() || t > valid.End()) return nullptr;
    return object;
}

// others is taken by value and moved into the mode, which keeps it to disable those controls while
// it runs.
void Toggle(DeleteModelsCommandMode* mode, HWND own, std::vector<HWND> others) {
    IScatterObject* object = ObjectToEdit();
    if (!object) return;
    Interface* ip = GetCOREInterface();
    // Pressing a running tool's button again pops it, and its ExitMode restores the button text
    // and the other controls.
    if (ip->GetCommandMode() == mode) {
        ip->PopCommandMode();
        return;
    }
    // Object and controls are set before the push so that they are in place when the mode's
    // EnterMode and Entered read them.
    mode->Proc().SetScatterObject(object);
    mode->SetControls(own, std::move(others));
    ip->PushCommandMode(mode);
}

void InitDialog(HWND dialog) {
    DeleteModelsRollout& r = Rollout();
    r.deleteArea = GetDlgItem(dialog, kDeleteArea);
    r.deleteModel = GetDlgItem(dialog, kDeleteModel);
    r.deleteBrush = GetDlgItem(dialog, kDeleteBrush);
    r.undo = GetDlgItem(dialog, kUndo);
    r.regenerate = GetDlgItem(dialog, kRegenerate);
    AddTooltip(dialog, r.deleteArea, L"Remove models with rectangular selection");
    AddTooltip(dialog, r.deleteModel, L"Remove individual models by clicking on them");
    AddTooltip(dialog, r.deleteBrush, L"Remove models by brushing over them");
    AddTooltip(dialog, r.undo, L"Undo last change");
    AddTooltip(dialog, r.regenerate,
               L"Generate the distribution again, but only on triangles from which models were "
               L"deleted");
    // The spinner is fetched last and marks the rollout as open. If it cannot be got, the other
    // handles are kept, but every exported function treats the rollout as closed.
    r.spinner = GetISpinner(GetDlgItem(dialog, kBrushSpinner));
    if (!r.spinner) return;
    // Brush size is limited to 0..100, moves 0.5 per spinner step and starts at 5.
    r.spinner->SetLimits(0, 100, FALSE);
    r.spinner->SetScale(0.5f);
    r.spinner->LinkToEdit(GetDlgItem(dialog, kBrushEdit), EDITTYPE_FLOAT);
    r.spinner->SetValue(5, FALSE);
}

void Command(int id) {
    IScatterObject* object = theDeleteModelsDialogProc.GetScatterObject();
    if (!object) return;
    switch (id) {
        case kUndo:
            // Undo, like Regenerate, does not check whether a tool is running.
            object->UndoLastDeletion();
            break;
        case kDeleteArea:
            // BeginSampleDeletion runs on every tool button press, including the press that ends
            // the running tool.
            object->BeginSampleDeletion();
            ToggleAreaDeleteMode();
            break;
        case kDeleteModel:
            object->BeginSampleDeletion();
            ToggleOneDeleteMode();
            break;
        case kDeleteBrush:
            object->BeginSampleDeletion();
            ToggleBrushDeleteMode();
            break;
        case kRegenerate:
            // Pending deletions are committed before the distribution is generated again.
            object->CommitDeletions();
            object->Generate(true);
            break;
        default:
            break;
    }
}

}  // namespace

INT_PTR CALLBACK DeleteModelsRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_DESTROY:
            // The spinner is released before the record is reset to all-null, which marks the
            // rollout closed for every other function.
            if (Rollout().spinner) ReleaseISpinner(Rollout().spinner);
            Rollout() = DeleteModelsRollout();
            return TRUE;
        case WM_COMMAND:
            Command(LOWORD(wParam));
            return TRUE;
        default:
            // Other messages go to ForwardRolloutMouse, whose result becomes the handled flag.
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

void ToggleAreaDeleteMode() {
    const DeleteModelsRollout& r = Rollout();
    if (!r.spinner) return;
    // The other two tools, the spinner's window and Regenerate are disabled while this tool runs;
    // Undo stays enabled.
    Toggle(GetAreaDeleteMode(), r.deleteArea,
           {r.deleteModel, r.deleteBrush, r.spinner->GetHwnd(), r.regenerate});
}

void ToggleOneDeleteMode() {
    const DeleteModelsRollout& r = Rollout();
    if (!r.spinner) return;
    Toggle(GetOneDeleteMode(), r.deleteModel,
           {r.deleteArea, r.deleteBrush, r.spinner->GetHwnd(), r.regenerate});
}

void ToggleBrushDeleteMode() {
    const DeleteModelsRollout& r = Rollout();
    // ObjectToEdit is checked here as well, so the size is set only when the toggle will act. The
    // size is read from the spinner at each start.
    if (!r.spinner || !ObjectToEdit()) return;
    GetBrushDeleteMode()->Proc().SetBrushSize(r.spinner->GetFVal());
    Toggle(GetBrushDeleteMode(), r.deleteBrush,
           {r.deleteModel, r.deleteArea, r.spinner->GetHwnd(), r.regenerate});
}

// Only the three delete modes are popped; any other host mode is left running.
void EndDeleteModes() {
    Interface* ip = GetCOREInterface();
    CommandMode* current = ip->GetCommandMode();
    if (current == GetAreaDeleteMode() || current == GetOneDeleteMode() ||
        current == GetBrushDeleteMode())
        ip->PopCommandMode();
}

void EndDeleteModesFor(IScatterObject* object) {
    Interface* ip = GetCOREInterface();
    DeleteModelsCommandMode* const modes[] = {GetAreaDeleteMode(), GetOneDeleteMode(),
                                              GetBrushDeleteMode()};
    // A null object ends nothing. Only the current mode is popped, and only when it deletes from
    // object.
    for (DeleteModelsCommandMode* mode : modes)
        if (object && ip->GetCommandMode() == mode && mode->Proc().GetScatterObject() == object) {
            ip->PopCommandMode();
            return;
        }
}

// Undo and Regenerate are left as they are, and the spinner's state follows the tool buttons.
void EnableDeleteToolButtons(bool enable) {
    const DeleteModelsRollout& r = Rollout();
    if (!r.spinner) return;
    for (HWND button : {r.deleteArea, r.deleteModel, r.deleteBrush})
        EnableWindow(button, enable ? TRUE : FALSE);
    r.spinner->Enable(enable ? TRUE : FALSE);
}

void EnableUndoControl(bool enable) {
    // The spinner check keeps these from touching handles of a closed rollout.
    if (Rollout().spinner) EnableWindow(Rollout().undo, enable ? TRUE : FALSE);
}

void EnableRegenerateControl(bool enable) {
    if (Rollout().spinner) EnableWindow(Rollout().regenerate, enable ? TRUE : FALSE);
}

}  // namespace Cobblane
