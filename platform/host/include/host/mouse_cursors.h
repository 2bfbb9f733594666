// Mouse cursors: the cursors a module has the host load for its viewport
// tools, and the one cursor the screen shows. The Windows cursor calls stand
// here because only the viewports' command modes use them.
#pragma once

#include "host/types.h"

namespace UI {
namespace MouseCursors {

// A new cursor from the module's cursor resource id; null without a module,
// or when the module has no such cursor or its cursor is damaged. Each one
// goes back with DestroyCursor.
HCURSOR LoadMouseCursor(HINSTANCE module, int id);

}  // namespace MouseCursors
}  // namespace UI

// Shows the cursor (none for null); returns the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
// Raises (show) or lowers the display counter; the cursor shows while it is
// not negative. Returns the new counter.
int ShowCursor(BOOL show);
// FALSE for a handle that is not a live cursor.
BOOL DestroyCursor(HCURSOR cursor);
