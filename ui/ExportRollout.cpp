/*
 * Drives the Convert / Export rollout: tooltips on its five controls, two grouping check boxes
 * loaded from the edited object when the rollout opens, and three commands. Every WM_COMMAND first
 * pushes the boxes' state into the object through ReadExportControls. The command then converts to
 * a mesh, converts to instances, or asks for a file and exports the matrices. The dialog handle
 * lives in a function-local static that is set on WM_INITDIALOG and cleared on WM_DESTROY;
 * ReadExportControls checks it to tell whether the rollout is open.
 */
#include "ui/ExportRollout.h"

#include <string>

#include "host_sdk.h"
#include "ui/DialogProcHolders.h"
#include "ui/FileDialogs.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

constexpr int kConvertToMesh = 1039;
constexpr int kConvertToInstances = 1040;
constexpr int kExportMatrices = 1041;
constexpr int kGroupByGroups = 1107;
constexpr int kGroupByInstances = 1108;

HWND& RolloutDialog() {
    static HWND dialog = nullptr;
    return dialog;
}

IScatterObject* Edited() { return theExportDialogProc.GetScatterObject(); }

void InitDialog(HWND dialog) {
    RolloutDialog() = dialog;
    struct Tip {
        int id;
        const wchar_t* text;
    };
    const Tip tips[] = {
        {kConvertToMesh, L"Convert models into one mesh object"},
        {kConvertToInstances, L"Convert models into individual instances"},
        {kExportMatrices, L"Export transformation matrices into a file"},
        {kGroupByGroups, L"Group samples by generation groups"},
        {kGroupByInstances, L"Group samples by their models"},
    };
    for (const Tip& tip : tips) AddTooltip(dialog, GetDlgItem(dialog, tip.id), tip.text);
    // Without an edited object the boxes keep the template's state.
    if (IScatterObject* object = Edited()) {
        bool byGroups, byInstances;
        object->GetExportGrouping(byGroups, byInstances);
        SetTicked(dialog, kGroupByGroups, byGroups);
        SetTicked(dialog, kGroupByInstances, byInstances);
    }
}

// Every command, a tick of a check box included, first gives the object the
// grouping the commands will follow.
void Command(WORD id) {
    IScatterObject* object = Edited();
    if (object) {
        bool byGroups, byInstances;
        ReadExportControls(byGroups, byInstances);
        object->SetExportFlags(byGroups, byInstances);
    }
    switch (id) {
        case kConvertToMesh:
            if (object) object->ConvertToMesh();
            break;
        case kConvertToInstances:
            if (object) object->ConvertToInstances();
            break;
        case kExportMatrices:
            // No object check here: ShowExportFileDialog makes it after the file dialog closes.
            ShowExportFileDialog();
            break;
        default:
            break;
    }
}

}  // namespace

bool ReadExportControls(bool& groupByGroups, bool& groupByInstances) {
    HWND dialog = RolloutDialog();
    groupByGroups = dialog && IsTicked(dialog, kGroupByGroups);
    groupByInstances = dialog && IsTicked(dialog, kGroupByInstances);
    return dialog != nullptr;
}

void ShowExportFileDialog() {
    std::wstring path;
    // The filter literal's implicit terminator supplies the second null that ends the list of
    // description and pattern pairs.
    const bool chosen = AskForFileName(
        true, L"Text File\0*.txt\0Any File\0*.*\0", L"Save as text file",
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING,
        path);
    // The object is fetched after the modal file dialog returns, not before it.
    IScatterObject* object = Edited();
    if (!chosen || !object) return;
    // E.g. "out" becomes "out.txt", while "out.TXT" becomes "out.TXT.txt" because the match is
    // case-sensitive.
    object->ExportMatrices(WithExtension(path, L".txt"));
}

INT_PTR CALLBACK ExportRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            Command(LOWORD(wParam));
            return TRUE;
        case WM_DESTROY:
            RolloutDialog() = nullptr;
            return TRUE;
        default:
            // Only messages not handled above reach ForwardRolloutMouse.
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

}  // namespace Cobblane
