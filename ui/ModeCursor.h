// The cursor a viewport tool shows while its command mode runs: loaded from
// the module when the mode is entered, and the cursor shown before put back
// when it ends.
#pragma once

#include "host_sdk.h"

namespace Cobblane {

class ModeCursor {
public:
    // Loads and shows the tool's cursor unless it is loaded already; returns it.
    HCURSOR Enter();
    // Shows the cursor shown before Enter and destroys the tool's.
    void Exit();
    HCURSOR Get() const { return cursor; }

private:
    HCURSOR cursor = nullptr;
    HCURSOR previous = nullptr;
};

}  // namespace Cobblane
