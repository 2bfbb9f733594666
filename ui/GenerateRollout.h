// The Generate rollout: how models collide (convex hull or sphere), one
// thread or parallel areas, collision proxies, the try limit, and the
// Generate button. The options live in the controls while the rollout is
// open; the object takes them on Generate, on scene save and when editing ends.
#pragma once

#include "win_api.h"

namespace Cobblane {

class IScatterObject;

INT_PTR CALLBACK GenerateRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The four options as the controls show them; false, all four zero, while
// the rollout is closed or no object is edited.
bool ReadGenerateControls(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                          int& tryLimit);
// Shows the object's options in the controls; nothing while the rollout is closed.
void ShowGenerateOptions(IScatterObject* object);

}  // namespace Cobblane
