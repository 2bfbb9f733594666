// The host's colour manager: the user interface's colours by id.
#pragma once

#include "host/types.h"

class IColorManager {
public:
    // Every id has a colour; ids the host does not name give the window colour.
    COLORREF GetColor(int id) const;
    // The host's own colours for the system colour indexes (3: text
    // backgrounds of statics on the host's lists, 5: window backgrounds).
    COLORREF GetCustSysColor(int index) const;
};

IColorManager* GetColorManager();
