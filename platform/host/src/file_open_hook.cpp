/*
 * A file-open dialog hook that returns 0 for every message.
 */
#include "host/file_open_hook.h"

namespace MaxSDK {

UINT_PTR CALLBACK MinimalMaxFileOpenHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace MaxSDK
