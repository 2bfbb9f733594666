// The viewport mode that picks the scatter object's target: a click on a node
// makes it the target and ends the mode.
#pragma once

#include "host_sdk.h"
#include "ui/ModeCursor.h"

namespace Cobblane {

class IScatterObject;

class PickNodeProc : public MouseCallBack {
public:
    // A press on a node that can be the object's target sets it and ends the
    // mode; a press on no node, or on one that cannot be the target (a node
    // showing the object, or under one), leaves the mode running. Escape and
    // a right click end the mode.
    int proc(HWND hwnd, int msg, int point, int flags, IPoint2 m) override;

    void SetScatterObject(IScatterObject* object) { scatterObject = object; }
    IScatterObject* GetScatterObject() const { return scatterObject; }
    void SetCursorToShow(HCURSOR shown) { cursor = shown; }

private:
    HCURSOR cursor = nullptr;
    IScatterObject* scatterObject = nullptr;
};

class PickNodeCommandMode : public CommandMode {
public:
    int Class() override { return PICK_COMMAND; }
    int SuperClass() override { return 0; }
    int ID() override { return 6; }
    MouseCallBack* MouseProc(int* numPoints) override;
    ChangeForegroundCallback* ChangeFGProc() override { return nullptr; }
    BOOL ChangeFG(CommandMode*) override { return FALSE; }
    // Shows the tool cursor and the prompt "Pick target".
    void EnterMode() override;
    // Puts the cursor back, pops the prompt and forgets the object.
    void ExitMode() override;

    PickNodeProc& Proc() { return proc; }

private:
    ModeCursor cursor;
    PickNodeProc proc;
};

// The one pick mode, made on first use. Its user sets the procedure's object
// and pushes it.
PickNodeCommandMode* GetPickNodeMode();

// Ends the pick mode wherever it stands on the host's stack when it picks
// for the object.
void EndPickNodeModeFor(IScatterObject* object);

}  // namespace Cobblane
