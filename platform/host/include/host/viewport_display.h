// Drawing of plug-ins' own in the viewports: a display callback registered
// with the host draws into every viewport each time the views are redrawn,
// after the scene (or before it, when registered as pre-scene).
#pragma once

#include "host/base_interface.h"
#include "host/types.h"

class ViewExp;

// A rectangle of viewport pixels; empty is all zero.
class Rect {
public:
    int left = 0, top = 0, right = 0, bottom = 0;
    void SetEmpty() { left = top = right = bottom = 0; }
    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

class ViewportDisplayCallback : public InterfaceServer {
public:
    // Draws through vpt's graphics window, whose transform the host has set
    // to the identity.
    virtual void Display(TimeValue t, ViewExp* vpt, int flags) = 0;
    // The part of the viewport the drawing covers.
    virtual void GetViewportRect(TimeValue t, ViewExp* vpt, Rect* rect) = 0;
    virtual BOOL Foreground() = 0;
};

inline Interface_ID ISCENE_CALLBACK_PRIORITY_INTERFACE_ID() {
    return Interface_ID(0x2f1a6c31, 0x4b7d0e95);
}

// Offered by a display callback that asks to be drawn in an order: lower
// priorities first; callbacks without it count as priority 0.
class ISceneCallbackPriority : public BaseInterface {
public:
    Interface_ID GetID() override { return ISCENE_CALLBACK_PRIORITY_INTERFACE_ID(); }
    virtual int GetPriority() = 0;
};
