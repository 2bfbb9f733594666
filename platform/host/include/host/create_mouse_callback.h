// Creation by mouse: while the user creates an object in a viewport, the host
// feeds each mouse event to the object's creation callback, which places the
// object through the creation matrix and tells the host whether to go on.
#pragma once

#include <vector>

#include "host/ipoint.h"
#include "host/matrix3.h"
#include "host/types.h"

class ViewExp;
class ClassDesc;
class INode;

// Mouse messages of a creation.
constexpr int MOUSE_ABORT = 0;      // the user cancelled (Escape, right click)
constexpr int MOUSE_POINT = 1;      // a button went down or up: the next point is set
constexpr int MOUSE_MOVE = 2;       // the mouse moved with a button held
constexpr int MOUSE_DBLCLICK = 3;
constexpr int MOUSE_INIT = 4;
constexpr int MOUSE_UNINIT = 5;
constexpr int MOUSE_FREEMOVE = 6;   // the mouse moved with no button held

// What the callback answers.
constexpr int CREATE_CONTINUE = 1;  // more events, please
constexpr int CREATE_STOP = 0;      // the object is made
constexpr int CREATE_ABORT = -1;    // discard the object

class CreateMouseCallBack {
public:
    virtual ~CreateMouseCallBack() = default;
    // vpt: the viewport the mouse is in; point: how many points were set
    // before this one (0 for the press that starts the creation); m: the
    // mouse in screen pixels; mat: the new node's transform, which the
    // callback places. Returns CREATE_CONTINUE, CREATE_STOP or CREATE_ABORT.
    virtual int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 m, Matrix3& mat) = 0;
};

// One scripted mouse event of a creation.
struct MouseStep {
    int msg = MOUSE_POINT;
    int point = 0;
    IPoint2 m;
    int flags = 0;
};

// Feeds the steps to the callback in order until it answers other than
// CREATE_CONTINUE. Returns its last answer; CREATE_CONTINUE when the steps
// ran out first (and for no steps).
int RunCreateMouseProc(CreateMouseCallBack& callback, ViewExp* vpt,
                       const std::vector<MouseStep>& steps, Matrix3& mat);

// Creates an object of the class as the host's creation mode does: the new
// object's callback gets the steps, starting from the identity matrix. When it
// stops, the object gets a node with that matrix as its node transform, which
// is returned. When it aborts, or the steps run out while it asks for more (the
// callback is then sent MOUSE_ABORT, as when the user gives up), the object is
// deleted and the result is null; so it is for a class that makes no object
// or an object without a callback.
INode* CreateObjectByMouse(ClassDesc* desc, ViewExp* vpt, const std::vector<MouseStep>& steps);
