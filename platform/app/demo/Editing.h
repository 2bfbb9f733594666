// The session's work on a generated scatter through the Convert / Export
// rollout: converting the copies to meshes and exporting their matrices.
// Each step prints what it did and checks it; false, with the reason
// printed, when a check fails.
#pragma once

#include "HostSession.h"

namespace demo {

// Ticks "Group by Groups" and presses the conversion to a mesh: one mesh per
// group, which must hold every copy's triangles.
bool ConvertToMeshes(HostSession& session);
// Presses the matrix export and answers its file dialog with matrices.txt in
// the output folder; the file must hold one line per copy.
bool ExportMatrices(HostSession& session);

}  // namespace demo
