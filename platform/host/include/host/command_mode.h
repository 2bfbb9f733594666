// Command modes: what the viewports do with the mouse. The host keeps a stack
// of modes; the top one is current, and its mouse procedure gets the mouse
// events of every viewport. A mode is told when it becomes current
// (EnterMode) and when it stops being current (ExitMode), whether it was
// popped, replaced or covered by another mode.
#pragma once

#include "host/create_mouse_callback.h"
#include "host/ipoint.h"
#include "host/types.h"

class INode;

// The mouse messages a command mode's procedure gets beyond those of creation.
constexpr int MOUSE_PROPCLICK = 8;  // a right click while no points are being set

// Mouse flags: the left button is held.
constexpr int MOUSE_LBUTTON = 1;

// The class of a mode that takes points in the viewports.
constexpr int PICK_COMMAND = 10;

class MouseCallBack {
public:
    virtual ~MouseCallBack() = default;
    // hwnd: the viewport's window; point: how many points of the current
    // sequence were set before this one; m: the mouse in the viewport's
    // pixels. For MOUSE_POINT, FALSE ends the sequence (the next press starts
    // at point 0 again); other answers are not used.
    virtual int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) = 0;
};

// Told when another mode comes to the foreground; no mode of ours has one.
class ChangeForegroundCallback {
public:
    virtual ~ChangeForegroundCallback() = default;
};

class CommandMode {
public:
    virtual ~CommandMode() = default;
    virtual int Class() = 0;
    virtual int SuperClass() = 0;
    virtual int ID() = 0;
    // The procedure, and in numPoints how many points make one sequence.
    virtual MouseCallBack* MouseProc(int* numPoints) = 0;
    virtual ChangeForegroundCallback* ChangeFGProc() = 0;
    virtual BOOL ChangeFG(CommandMode* oldMode) = 0;
    virtual void EnterMode() = 0;
    virtual void ExitMode() = 0;
};

// Decides which nodes a pick may return.
class PickNodeCallback {
public:
    virtual ~PickNodeCallback() = default;
    virtual BOOL Filter(INode* node) = 0;
};
