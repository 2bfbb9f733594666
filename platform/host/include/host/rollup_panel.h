// The edit interface the host hands an object while it is edited: the
// command panel's rollup pages.
#pragma once

#include "host/interface.h"
#include "win_api.h"

// AddRollupPage flags and the standard category.
constexpr DWORD APPENDROLL_CLOSED = 1;
constexpr int ROLLUP_CAT_STANDARD = 4000;

class IObjParam : public Interface {
public:
    // Creates the page as a modeless child dialog of the command panel from
    // the module's template, under the pages already there; null when the
    // template cannot be opened. A page added closed exists all the same,
    // hidden under its title bar until a user opens it.
    HWND AddRollupPage(HINSTANCE module, const MCHAR* dialogTemplate, DLGPROC proc,
                       const MCHAR* title, LPARAM param = 0, DWORD flags = 0,
                       int category = ROLLUP_CAT_STANDARD);
    // Destroys the page (its dialog gets WM_DESTROY) and forgets it.
    void DeleteRollupPage(HWND page);
};

// The host's edit interface (the core interface seen as one).
IObjParam* GetIObjParam();
