#include "ui/GeneratingProgressDlg.h"

#include "host_sdk.h"
#include "ui/DialogProcHolders.h"
#include "ui/IGenerationJob.h"
#include "ui/IScatterObject.h"

namespace Cobblane {

namespace {

IGenerationJob* CurrentJob() {
    IScatterObject* object = theGeneratingProgressDialogProc.GetScatterObject();
    return object != nullptr ? object->GenerationJob() : nullptr;
}

// Cancel and the close box. Without a job there is no run to stop: the
// dialog just closes, so that it can never be left open for good.
void CancelOrClose(HWND dialog) {
    if (IGenerationJob* job = CurrentJob())
        job->CancelOrClose();
    else
        EndDialog(dialog, 0);
}

}  // namespace

INT_PTR CALLBACK GeneratingProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            CenterWindow(dialog, GetParent(dialog));
            if (IGenerationJob* job = CurrentJob()) {
                HWND ok = GetDlgItem(dialog, IDOK);
                job->SetControls(ok, dialog, GetDlgItem(dialog, IDC_STATUS_TEXT),
                                 GetDlgItem(dialog, IDC_GROUP_TEXT),
                                 GetDlgItem(dialog, IDC_GROUP_BAR),
                                 GetDlgItem(dialog, IDC_OVERALL_BAR));
                EnableWindow(ok, FALSE);
                job->Start();
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // The command can come without a click on the button (a
                // keyboard accelerator, another program): only a finished
                // run's result is ever taken.
                IGenerationJob* job = CurrentJob();
                if (job == nullptr)
                    EndDialog(dialog, 0);
                else if (IsWindowEnabled(GetDlgItem(dialog, IDOK)) && job->Finished())
                    EndDialog(dialog, 1);
            } else if (LOWORD(wParam) == IDCANCEL) {
                CancelOrClose(dialog);
            }
            return TRUE;
        case WM_CLOSE:
            CancelOrClose(dialog);
            return TRUE;
        case WM_DESTROY:
            return TRUE;
        case WM_GENERATION_CANCELLED:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace Cobblane
