// The host application's side of its viewports, command modes, prompts and
// cursors, for tests and the test driver: a user working in the viewports.
// Plug-in code never includes it.
#pragma once

#include <string>
#include <vector>

#include "host/ipoint.h"
#include "host/types.h"
#include "win/win_system.h"

class ViewExp;

namespace HostApp {

// A new viewport of the main window: a live perspective view (ViewExp's
// defaults) with a window of its own, both kept for the rest of the process.
// The first viewport made is the active one. Returns its window.
HWND CreateViewport(const std::wstring& name);
ViewExp& ViewportView(HWND viewport);

// A user's mouse in a viewport, handed to the current command mode's
// procedure as the host does it. A press sets the next point of the mode's
// sequence (point 0 when none is running); a release sets the next one too
// while a sequence of more than one point runs; moves are MOUSE_MOVE while a
// sequence runs and MOUSE_FREEMOVE otherwise. A sequence ends when the mode
// has all its points, when its procedure answers FALSE to a point, or when
// the current mode changes. A right click aborts a running sequence
// (MOUSE_ABORT) and is MOUSE_PROPCLICK otherwise; Escape aborts. Each returns
// the procedure's answer; -1 when no mode runs, 0 for a release that sets
// no point (the procedure is not called).
int ViewportPress(HWND viewport, IPoint2 m);
int ViewportDrag(HWND viewport, IPoint2 m);
int ViewportRelease(HWND viewport, IPoint2 m);
int ViewportMove(HWND viewport, IPoint2 m);
int ViewportRightClick(HWND viewport, IPoint2 m);
int ViewportEscape(HWND viewport);
// Press, drag to each point in turn and release at the last one.
void ViewportDragPath(HWND viewport, const std::vector<IPoint2>& path);

// Modes on the command stack, bottom first (the host's own selection mode,
// which is always under them, is not listed).
size_t CommandModeDepth();
// The prompt line's stack, bottom first.
const std::vector<std::wstring>& Prompts();
// Display callbacks registered, pre-scene or not.
size_t DisplayCallbackCount();

// The cursor shown (null for none), the display counter of ShowCursor, and
// the cursors loaded and not yet destroyed; LoadedCursorId is the resource
// id a live cursor was loaded from (-1 for another handle).
HCURSOR ShownCursor();
int CursorDisplayCounter();
size_t LiveCursors();
int LoadedCursorId(HCURSOR cursor);
// The image a live cursor was loaded with; false for another handle.
bool LoadedCursorImage(HCURSOR cursor, WinStandIn::CursorImage& image);

}  // namespace HostApp
