#include "ui/ModeCursor.h"

#include "ui/ModuleInstance.h"

namespace Cobblane {

namespace {

// The module's cursor resource of the viewport tools.
constexpr int kToolCursor = 112;

}  // namespace

HCURSOR ModeCursor::Enter() {
    if (!cursor) {
        cursor = UI::MouseCursors::LoadMouseCursor(RolloutModule(), kToolCursor);
        previous = SetCursor(cursor);
        ShowCursor(TRUE);
    }
    return cursor;
}

void ModeCursor::Exit() {
    SetCursor(previous);
    ShowCursor(TRUE);
    if (cursor) DestroyCursor(cursor);
    cursor = nullptr;
    previous = nullptr;
}

}  // namespace Cobblane
