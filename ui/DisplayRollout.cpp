/*
 * Runs the Display rollout's dialog procedure. On WM_INITDIALOG it adds tooltips, links a 0 to 100
 * integer spinner to its edit box, and fills the check boxes, placeholder combo box and percentage
 * from the edited object. A click on a check box, a selection change in the combo box or a spinner
 * change calls StoreDisplayControls, which reads every control back and passes them all to
 * SetDisplayOptions. The dialog handle and spinner sit in one function-local record that init,
 * store and destroy share. WM_DESTROY clears that record, so a store after closing returns early.
 */
#include "ui/DisplayRollout.h"

#include <cmath>
#include <string>
#include <vector>

#include "host_sdk.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

// Control ids in the rollout's dialog template, looked up with GetDlgItem.
constexpr int kPlaceholders = 1075;
constexpr int kShapes = 1001;
constexpr int kLimit = 1102;
constexpr int kPercentEdit = 1491;
constexpr int kPercentSpinner = 1030;

struct DisplayControls {
    HWND dialog = nullptr;
    ISpinnerControl* percent = nullptr;
};

// An object, not a pointer: it goes with the module when the host unloads it.
DisplayControls& Controls() {
    static DisplayControls controls;
    return controls;
}

IScatterObject* Edited() { return theDisplayDialogProc.GetScatterObject(); }

void InitDialog(HWND dialog) {
    DisplayControls& c = Controls();
    c.dialog = dialog;
    AddTooltip(dialog, GetDlgItem(dialog, kPlaceholders), L"Display placeholder model in viewport");
    AddTooltip(dialog, GetDlgItem(dialog, kLimit),
               L"Limit portion of models to display in viewport");
    c.percent = GetISpinner(GetDlgItem(dialog, kPercentSpinner));
    if (c.percent) {
        c.percent->SetLimits(0, 100, FALSE);
        c.percent->SetScale(1.0f);
        c.percent->LinkToEdit(GetDlgItem(dialog, kPercentEdit), EDITTYPE_INT);
        // 100 % stays shown when there is no edited object, since initialisation stops just below.
        c.percent->SetValue(100, FALSE);
    }
    IScatterObject* object = Edited();
    if (!object) return;
    bool placeholders, limit;
    int32_t index;
    float fraction;
    // All four values are outputs. A negative index means no placeholder shape is chosen.
    object->GetDisplayOptions(placeholders, index, limit, fraction);
    SetTicked(dialog, kPlaceholders, placeholders);
    // The names come in alphabetical order, so the sorted combo box keeps a
    // name's position equal to its shape's index.
    HWND shapes = GetDlgItem(dialog, kShapes);
    for (const std::wstring& name : object->PlaceholderNames())
        SendMessageW(shapes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // With a negative index the combo box is left with no selection.
    if (index >= 0) SendMessageW(shapes, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SetTicked(dialog, kLimit, limit);
    // The stored fraction is shown through DisplayPercent, so for example 0.257 shows as 26.
    if (c.percent) c.percent->SetValue(DisplayPercent(fraction), FALSE);
}

}  // namespace

int DisplayPercent(float fraction) {
    // Zero, negative values and NaN all fail this comparison, so each gives 0.
    if (!(fraction > 0.0f)) return 0;
    if (fraction >= 1.0f) return 100;
    // For example, 0.4 rounds to 40 and 0.999 rounds to 100.
    return static_cast<int>(std::lround(static_cast<double>(fraction) * 100.0));
}

void StoreDisplayControls() {
    const DisplayControls& c = Controls();
    IScatterObject* object = Edited();
    // Returns early after WM_DESTROY has cleared the dialog handle, or while no object is set.
    if (!c.dialog || !object) return;
    const bool placeholders = IsTicked(c.dialog, kPlaceholders);
    const auto index =
        static_cast<int32_t>(SendMessageW(GetDlgItem(c.dialog, kShapes), CB_GETCURSEL, 0, 0));
    const bool limit = IsTicked(c.dialog, kLimit);
    // The whole percentage is scaled in double before narrowing, so 37 is stored as 0.37f.
    const float fraction = c.percent ? static_cast<float>(c.percent->GetIVal() * 0.01) : 0.0f;
    // CB_GETCURSEL returns CB_ERR when nothing is selected, and any negative result is passed on
    // as -1.
    object->SetDisplayOptions(placeholders, index < 0 ? -1 : index, limit, fraction);
}

INT_PTR CALLBACK DisplayRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            // The combo box's other notifications, such as focus and drop-down, store nothing. Any
            // notification from either check box stores.
            if ((id == kShapes && HIWORD(wParam) == CBN_SELCHANGE) || id == kPlaceholders ||
                id == kLimit)
                StoreDisplayControls();
            return TRUE;
        }
        case CC_SPINNER_CHANGE:
            StoreDisplayControls();
            return TRUE;
        case WM_DESTROY: {
            DisplayControls& c = Controls();
            // The spinner interface is released before the pointer is dropped, so a later dialog
            // starts with a fresh one.
            if (c.percent) ReleaseISpinner(c.percent);
            c.percent = nullptr;
            c.dialog = nullptr;
            return TRUE;
        }
        default:
            // Unhandled messages go to the host's rollout mouse handling. Its result becomes the
            // dialog return value.
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

}  // namespace Cobblane
