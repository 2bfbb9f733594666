// The host's hook for the common file dialogs that plug-ins open, so that
// they behave like the host's own.
#pragma once

#include "win_api.h"

namespace MaxSDK {

// Leaves every message to the dialog (returns 0).
UINT_PTR CALLBACK MinimalMaxFileOpenHookProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);

}  // namespace MaxSDK
