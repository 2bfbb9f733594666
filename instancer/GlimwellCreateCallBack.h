// How the host places an instancer object created by mouse: at the first
// point, on the construction plane, and the creation ends there. Users never
// create the object this way, but the host may still ask for the callback.
#pragma once

#include "host_sdk.h"

namespace Cobblane {

class Glimwell;

class GlimwellCreateCallBack : public CreateMouseCallBack {
public:
    // The one callback, made on the first call.
    static GlimwellCreateCallBack& Get();

    // The object being created; the callback does not own it.
    void SetObject(Glimwell* object) { object_ = object; }
    Glimwell* Object() const { return object_; }

    // Point 0 of a press or move puts the translation of mat at the snapped
    // mouse and stops; an abort aborts; everything else stops unchanged, as
    // does a missing or closed viewport.
    int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 m, Matrix3& mat) override;

private:
    Glimwell* object_ = nullptr;
};

}  // namespace Cobblane
