/*
 * Drives an object's creation callback with a scripted list of mouse steps in place of a user.
 * RunCreateMouseProc feeds steps until the callback returns something other than CREATE_CONTINUE.
 * CreateObjectByMouse then either deletes the object or puts it in a new node with the matrix the
 * callback built.
 */
#include "host/create_mouse_callback.h"

#include "host/class_desc.h"
#include "host/interface.h"
#include "host/object.h"

int RunCreateMouseProc(CreateMouseCallBack& callback, ViewExp* vpt,
                       const std::vector<MouseStep>& steps, Matrix3& mat) {
    for (const MouseStep& step : steps) {
        const int result = callback.proc(vpt, step.msg, step.point, step.flags, step.m, mat);
        if (result != CREATE_CONTINUE) return result;
    }
    return CREATE_CONTINUE;
}

INode* CreateObjectByMouse(ClassDesc* desc, ViewExp* vpt, const std::vector<MouseStep>& steps) {
    if (!desc) return nullptr;
    // Created as not loading; a result that is not an Object is deleted and yields null.
    auto* animatable = static_cast<Animatable*>(desc->Create(FALSE));
    auto* object = dynamic_cast<Object*>(animatable);
    if (!object) {
        if (animatable) animatable->DeleteThis();
        return nullptr;
    }
    CreateMouseCallBack* callback = object->GetCreateMouseCallBack();
    Matrix3 mat;
    int result = callback ? RunCreateMouseProc(*callback, vpt, steps, mat) : CREATE_ABORT;
    // When the steps run out while the callback still wants input, it is sent MOUSE_ABORT at the
    // last step's point and creation counts as aborted.
    if (result == CREATE_CONTINUE) {
        IPoint2 last = steps.empty() ? IPoint2() : steps.back().m;
        callback->proc(vpt, MOUSE_ABORT, 0, 0, last, mat);
        result = CREATE_ABORT;
    }
    if (result == CREATE_ABORT) {
        object->DeleteThis();
        return nullptr;
    }
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    // The new node's transform is set, at the current time, to the matrix the callback filled in.
    node->SetNodeTM(GetCOREInterface()->GetTime(), mat);
    return node;
}
