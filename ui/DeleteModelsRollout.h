// The "Modify Group Distribution" rollout: the three delete tools, the brush
// size, Undo and "Regenerate affected areas".
#pragma once

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

class IScatterObject;

// Its dialog procedure is DeleteModelsRolloutProc (RolloutList.h).

// Each starts its tool, or ends it when it runs. Nothing happens while the
// rollout is closed or has no object, or at a time outside the object's
// validity.
void ToggleAreaDeleteMode();
void ToggleOneDeleteMode();
void ToggleBrushDeleteMode();

// Ends whichever delete tool is the host's current mode.
void EndDeleteModes();
// Ends the delete tool that is the host's current mode when it deletes from
// object.
void EndDeleteModesFor(IScatterObject* object);

// The rollout's buttons; nothing while it is closed.
void EnableDeleteToolButtons(bool enable);
void EnableUndoControl(bool enable);
void EnableRegenerateControl(bool enable);

}  // namespace Cobblane
