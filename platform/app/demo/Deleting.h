// The session's edits of a generated scatter in the Top viewport, through the
// Modify Group Distribution rollout: deleting an area and taking it back,
// then a brush stroke whose hole is generated again. Counts are read from the
// Statistics rollout's table, as a user reads them. Each step prints what it
// did and checks it; false, with the reason printed, when a check fails.
#pragma once

#include "HostSession.h"

namespace demo {

// Presses "Delete Area", drags a rectangle over a fifth of the terrain and
// presses the button again ("Finish"). Copies must have been deleted, every
// one inside the rectangle and none outside it.
bool DeleteArea(HostSession& session);
// Presses "Undo": every copy must be back.
bool UndoDeletion(HostSession& session);
// Presses "Delete Brush", paints a stroke across the terrain with the brush
// size the rollout shows, and presses the button again. Copies must have been
// deleted, none farther from the stroke than the brush size.
bool BrushStroke(HostSession& session);
// Thaws, with the Groups rollout's frost icons, the groups the deletions
// froze, then presses "Regenerate affected areas": the progress dialog runs
// again over the triangles whose copies were deleted, and a scripted user
// presses OK. The hole must have been filled with new copies.
bool RegenerateAffectedAreas(HostSession& session);

}  // namespace demo
