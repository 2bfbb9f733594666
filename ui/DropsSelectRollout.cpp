/*
 * Shows the enabled model sets and models of the edited object's active group, with their
 * probabilities, in the rollout's list box, and runs the model selection dialog from its Select
 * button. The rollout's window is kept in rolloutWindow from WM_INITDIALOG to WM_DESTROY, so a
 * refresh while the rollout is closed does nothing. Select copies the group's sets into the
 * dialog's working copy, clears the selected set and runs the modal dialog. On a result of 1 it
 * copies the lists back into the group and refills the list box.
 */
#include "ui/DropsSelectRollout.h"

#include <cwctype>
#include <sstream>
#include <string>

#include "settings/Group.h"
#include "ui/DialogProcHolders.h"
#include "ui/DropsSelectDialog.h"
#include "ui/IScatterObject.h"
#include "ui/InterfaceHooks.h"
#include "ui/ModuleInstance.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

// Control ids of the rollout's template, and the resource id of the model selection dialog's
// template.
constexpr int kModelList = 1112;
constexpr int kSelectButton = 1009;
constexpr WORD kSelectionDialog = 109;

// The rollout's window while it is open.
HWND rolloutWindow = nullptr;

IScatterObject* Edited() { return theDropsSelectDialogProc.GetScatterObject(); }

// A probability as a wide stream writes a float by default (0.5, 1, 0.333333).
std::wstring Probability(float value) {
    std::wostringstream out;
    out << value;
    return out.str();
}

void AddLine(HWND list, const std::wstring& text) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

void RefreshModelListBox() {
    if (!rolloutWindow) return;
    HWND list = GetDlgItem(rolloutWindow, kModelList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    IScatterObject* object = Edited();
    Group* group = object ? object->ActiveGroup() : nullptr;
    if (!group) return;
    // The outer loop goes over the per-source-type lists and the inner loop over each list's sets;
    // a disabled set is skipped with all its models, even enabled ones.
    for (const auto& sets : group->modelSets)
        for (const ModelSet& set : sets) {
            if (!set.enabled) continue;
            std::wstring name = set.name;
            // Set names are upper-cased so their lines stand apart from the model lines listed
            // under them; e.g. set "rocks" at 0.5 gives "ROCKS \t0.5".
            for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
            AddLine(list, name + L" \t" + Probability(set.probability));
            for (const ModelEntry& model : set.models)
                if (model.enabled) AddLine(list, model.name + L" \t" + Probability(model.probability));
        }
}

void RunModelSelection() {
    IScatterObject* object = Edited();
    if (!object || !object->ActiveGroup()) {
        ShowErrorMessage(L"Error", L"No group selected. Please select a group.");
        return;
    }
    object->RefreshAllModelSources();
    Group* group = object->ActiveGroup();
    // The group is fetched again after the sources are refreshed, and the command ends quietly if
    // none is active any more.
    if (!group) return;
    ModelSelectionWorkingCopy() = group->modelSets;
    // Called after the copy and before the dialog opens, so the dialog starts with no set
    // selected.
    ResetModelSelection();
    const INT_PTR result = DialogBoxParamW(RolloutModule(), MAKEINTRESOURCEW(kSelectionDialog),
                                           rolloutWindow, DropsSelectDlgProc, 0);
    // Any result but 1 drops the working copy and leaves the group as it was.
    if (result != 1) return;
    // The dialog is modal, but the active group is asked for again rather
    // than trusted across it.
    if (Group* active = object->ActiveGroup()) active->modelSets = ModelSelectionWorkingCopy();
    RefreshModelListBox();
}

INT_PTR CALLBACK DropsSelectRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardRolloutMouse(dialog, message, wParam, lParam)) return TRUE;
    switch (message) {
        case WM_INITDIALOG:
            rolloutWindow = dialog;
            RefreshModelListBox();
            AddTooltip(dialog, GetDlgItem(dialog, kSelectButton),
                       L"Select models to distribute in active group");
            return TRUE;
        case WM_DESTROY:
            rolloutWindow = nullptr;
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) != kSelectButton) return FALSE;
            RunModelSelection();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace Cobblane
