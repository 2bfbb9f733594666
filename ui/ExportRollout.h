// The Convert / Export rollout: the copies made into meshes or instances,
// their matrices written to a text file, and the two grouping options those
// commands follow.
#pragma once

#include "win_api.h"

namespace Cobblane {

INT_PTR CALLBACK ExportRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The two grouping check boxes; false, both cleared, while the rollout is closed.
bool ReadExportControls(bool& groupByGroups, bool& groupByInstances);

// Asks for a text file and exports the edited object's matrices to it,
// ".txt" appended unless the name ends in exactly that. Nothing when the
// user cancels or no object is edited.
void ShowExportFileDialog();

}  // namespace Cobblane
