// The modal progress dialog (template 120) that a generation runs behind. It
// hands its controls to the job of the object in the holder
// theGeneratingProgressDialogProc, starts it, and ends with 1 when the user
// takes a finished run's result, with 0 when the run is cancelled or dropped.
#pragma once

#include "win_api.h"

namespace Cobblane {

constexpr int IDD_GENERATING_PROGRESS = 120;
constexpr int IDC_GROUP_BAR = 1101;
constexpr int IDC_OVERALL_BAR = 1102;
constexpr int IDC_STATUS_TEXT = 1105;
constexpr int IDC_GROUP_TEXT = 1106;

INT_PTR CALLBACK GeneratingProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Cobblane
