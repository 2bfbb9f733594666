// The modal, resizable "Select Models" dialog: a working copy of a group's
// four model-set lists shown as thumbnails grouped by source type (left), and
// the selected set's name, preview, probability and models (right).
#pragma once

#include <vector>

#include "settings/ModelSet.h"
#include "ui/ModelSelectionRows.h"
#include "win_api.h"

namespace Cobblane {

using ModelSetLists = PerSourceType<ModelSet>;

// The lists the dialog edits. The dialog ends with 1 for "Ok", after storing
// the user's choices in them, and with 0 otherwise; the caller then copies
// them back into the group or drops them.
ModelSetLists& ModelSelectionWorkingCopy();
// Forgets the selected set; the next dialog opens with none.
void ResetModelSelection();

INT_PTR CALLBACK DropsSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedure of the two panes, the model list and the selection
// frame bars.
LRESULT CALLBACK DropsSelectWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Cobblane
