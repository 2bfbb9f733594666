// The Display rollout: placeholder shapes instead of the models, and the
// share of each group's copies shown in the viewports. Every change reaches
// the object at once.
#pragma once

#include "win_api.h"

namespace Cobblane {

INT_PTR CALLBACK DisplayRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The controls into the edited object, which redraws when they differ from
// its options; nothing without an object or while the rollout is closed. A
// missing spinner reads as 0 %.
void StoreDisplayControls();

// The spinner's percentage for a display fraction: the nearest whole
// percent, so that storing it back as percent x 0.01 gives the same
// percentage; fractions outside 0 ... 1 (or not numbers) show as the nearest
// end.
int DisplayPercent(float fraction);

}  // namespace Cobblane
