// A dialog template as a resource script gives it (DIALOG or DIALOGEX).
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

struct DialogControlTemplate {
    std::wstring className;
    std::wstring text;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::wstring caption;
    std::wstring fontFace;
    int fontSize = 0;
    std::vector<DialogControlTemplate> controls;
};
