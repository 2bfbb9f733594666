#include "ui/WindowClasses.h"

#include "host_sdk.h"

namespace Cobblane {

namespace {

struct ClassSpec {
    const wchar_t* name;
    int colourId;  // the colour manager's id of the background
};

// Background 111 for the list windows, 4 for the frame bars around a selection.
constexpr ClassSpec kClasses[] = {
    {L"TessmoorGroupDialogProcClass", 111},       {L"TessmoorActiveGroupFrameProcClass", 4},
    {L"TessmoorDropsSelectDialogProcClass", 111}, {L"TessmoorDropsSelectDialogProcClassMark", 4},
    {L"TessmoorStatsDialogProcClass", 111},
};

}  // namespace

void RegisterRolloutWindowClasses(HINSTANCE module) {
    for (const ClassSpec& spec : kClasses) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        // The list windows' own procedures arrive with their rollouts; until
        // then the windows only paint their background.
        wc.lpfnWndProc = DefWindowProcW;
        wc.cbWndExtra = 30;
        wc.hInstance = module;
        wc.hbrBackground = CreateSolidBrush(GetColorManager()->GetColor(spec.colourId));
        wc.lpszClassName = spec.name;
        // A class that is not registered keeps no brush.
        if (!RegisterClassExW(&wc)) DeleteObject(wc.hbrBackground);
    }
}

void UnregisterRolloutWindowClasses(HINSTANCE module) {
    for (const ClassSpec& spec : kClasses) UnregisterClassW(spec.name, module);
}

}  // namespace Cobblane
