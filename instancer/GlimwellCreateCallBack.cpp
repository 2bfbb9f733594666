/*
 * A single static callback places the object: point 0 of a press or move sets the matrix
 * translation to the snapped mouse point, and every message ends creation.
 */
#include "instancer/GlimwellCreateCallBack.h"

namespace Cobblane {

GlimwellCreateCallBack& GlimwellCreateCallBack::Get() {
    static GlimwellCreateCallBack callback;
    return callback;
}

int GlimwellCreateCallBack::proc(ViewExp* vpt, int msg, int point, int, IPoint2 m, Matrix3& mat) {
    if (!vpt || !vpt->IsAlive()) return CREATE_STOP;
    switch (msg) {
        case MOUSE_POINT:
        case MOUSE_MOVE:
            if (point == 0) {
                mat.SetTrans(vpt->SnapPoint(m, m, nullptr, 1));
                // Clearing the flag marks the matrix position as set.
                mat.flags &= ~Matrix3::POS_IDENT;
            }
            return CREATE_STOP;
        case MOUSE_ABORT:
            return CREATE_ABORT;
        default:
            return CREATE_STOP;
    }
}

}  // namespace Cobblane
