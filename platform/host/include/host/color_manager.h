// The host's colour manager: the user interface's colours by id.
#pragma once

#include "host/types.h"

class IColorManager {
public:
    // Every id has a colour; ids the host does not name give the window colour.
    COLORREF GetColor(int id) const;
};

IColorManager* GetColorManager();
