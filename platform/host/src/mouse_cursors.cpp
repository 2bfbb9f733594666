// Cursors loaded through the host, and the screen's one cursor.
#include <map>
#include <utility>

#include "host/mouse_cursors.h"
#include "host/viewports.h"
#include "win/win_system.h"

namespace {

// What a cursor handle stands for: the module and ID it came from, and the loaded image.
struct CursorRecord {
    HINSTANCE module;
    int id;
    WinStandIn::CursorImage image;
};

// live owns one record per handle, shown is the cursor set last, and displayCounter is changed by
// one on each ShowCursor call.
struct CursorState {
    std::map<HCURSOR, CursorRecord*> live;
    HCURSOR shown = nullptr;
    int displayCounter = 0;
};

// Created on first use and shared by every function here.
CursorState& Cursors() {
    static CursorState* state = new CursorState;
    return *state;
}

}  // namespace

namespace UI {
namespace MouseCursors {

HCURSOR LoadMouseCursor(HINSTANCE module, int id) {
    WinStandIn::CursorImage image;
    // Returns null for a null module, a negative id, or a resource that does not load.
    if (!module || id < 0 || !WinStandIn::LoadCursorResource(module, static_cast<UINT>(id), image))
        return nullptr;
    auto* record = new CursorRecord{module, id, std::move(image)};
    // The handle is the record's own address, and the live map is what tells real handles apart
    // from others.
    HCURSOR cursor = reinterpret_cast<HCURSOR>(record);
    Cursors().live[cursor] = record;
    return cursor;
}

}  // namespace MouseCursors
}  // namespace UI

// Accepts any value, loaded or not, and returns the previous one.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR before = Cursors().shown;
    Cursors().shown = cursor;
    return before;
}

// Returns the counter after the change; for example, show, show, hide gives 1, 2, 1.
int ShowCursor(BOOL show) { return show ? ++Cursors().displayCounter : --Cursors().displayCounter; }

BOOL DestroyCursor(HCURSOR cursor) {
    auto it = Cursors().live.find(cursor);
    if (it == Cursors().live.end()) return FALSE;
    delete it->second;
    Cursors().live.erase(it);
    // A destroyed cursor no longer shows.
    if (Cursors().shown == cursor) Cursors().shown = nullptr;
    return TRUE;
}

namespace HostApp {

HCURSOR ShownCursor() { return Cursors().shown; }
int CursorDisplayCounter() { return Cursors().displayCounter; }
size_t LiveCursors() { return Cursors().live.size(); }

int LoadedCursorId(HCURSOR cursor) {
    auto it = Cursors().live.find(cursor);
    // -1 for a handle not in the live map.
    return it == Cursors().live.end() ? -1 : it->second->id;
}

bool LoadedCursorImage(HCURSOR cursor, WinStandIn::CursorImage& image) {
    auto it = Cursors().live.find(cursor);
    if (it == Cursors().live.end()) return false;
    image = it->second->image;
    return true;
}

}  // namespace HostApp
