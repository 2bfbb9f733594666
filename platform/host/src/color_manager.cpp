#include "host/color_manager.h"

COLORREF IColorManager::GetColor(int id) const {
    // A fixed dark theme, so that drawing is the same on every run.
    switch (id) {
        case 4:
            return RGB(255, 200, 0);  // selection frames
        case 111:
            return RGB(68, 68, 68);  // list backgrounds
        case 113:
            return RGB(86, 86, 86);  // static controls
        default:
            return RGB(68, 68, 68);
    }
}

COLORREF IColorManager::GetCustSysColor(int index) const {
    switch (index) {
        case 3:
            return RGB(78, 78, 78);
        case 5:
            return RGB(43, 43, 43);
        default:
            return RGB(68, 68, 68);
    }
}

IColorManager* GetColorManager() {
    static IColorManager manager;
    return &manager;
}
