// Creation by mouse in a viewport, and the hand-over of the object to its
// rollouts between BeginEditParams and EndEditParams.
#include "host_sdk.h"
#include "object/ModuleResources.h"
#include "object/Tessmoor.h"
#include "ui/DialogProcHolders.h"
#include "ui/InterfaceHooks.h"
#include "ui/RolloutList.h"

namespace Cobblane {

// The host's creation mouse procedure for scatter objects: the press places
// the object, the drag sizes its icon, the release ends the creation.
class TessmoorCreateCallBack : public CreateMouseCallBack {
public:
    int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 m, Matrix3& mat) override;
    void SetObject(Tessmoor* obj) { object = obj; }

private:
    IPoint2 firstScreenPoint;
    Tessmoor* object = nullptr;
    Point3 firstPoint;
};

namespace {

// Snapped in the construction plane, as the host's standard creation does.
constexpr DWORD kSnapFlags = 1;
// Releasing closer than this to the first point makes no object.
constexpr float kSmallestIcon = 0.1f;

TessmoorCreateCallBack theCreateCallBack;

}  // namespace

int TessmoorCreateCallBack::proc(ViewExp* vpt, int msg, int point, int, IPoint2 m,
                                 Matrix3& mat) {
    if (!vpt || !vpt->IsAlive()) {
        assert1(L"Invalid viewport!");
        return CREATE_STOP;
    }
    switch (msg) {
        case MOUSE_POINT:
        case MOUSE_MOVE: {
            if (point == 0) {
                firstScreenPoint = m;
                IPoint2 snapped;
                firstPoint = vpt->SnapPoint(m, snapped, nullptr, kSnapFlags);
                mat.SetTrans(firstPoint);
                return CREATE_CONTINUE;
            }
            if (point == 1) {
                IPoint2 snapped;
                const Point3 p = vpt->SnapPoint(m, snapped, nullptr, kSnapFlags);
                const float d = (p - firstPoint).Length();
                // Only a release that close gives up: the first pixels of a
                // drag at close zoom are still part of the drag.
                if (d < kSmallestIcon) return msg == MOUSE_POINT ? CREATE_ABORT : CREATE_CONTINUE;
                object->SetIconSize(d);
                object->SetIconCorner(firstPoint);
                return msg == MOUSE_POINT ? CREATE_STOP : CREATE_CONTINUE;
            }
            return point == 2 ? CREATE_STOP : CREATE_CONTINUE;
        }
        case MOUSE_ABORT:
            return CREATE_ABORT;
        default:
            return CREATE_CONTINUE;
    }
}

CreateMouseCallBack* Tessmoor::GetCreateMouseCallBack() {
    theCreateCallBack.SetObject(this);
    return &theCreateCallBack;
}

Group* Tessmoor::GroupAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= groups.size()) return nullptr;
    return groups[static_cast<size_t>(index)].get();
}

void Tessmoor::BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) {
    if (editBusy) return;
    SetEditedObject(this);
    SimpleObject2::BeginEditParams(ip, flags, prev);
    AddRollouts(ip, ModuleHandle(), rolloutPages);
    // A new object whose mesh was never built cannot have its target picked yet.
    EnableTargetButton(this, ivalid.InInterval(ip->GetTime()));
    EnableDeleteTools(this, generation.hasResult);
    EnableUndoButton(this, !deletion.undoStack.empty());
    EnableRegenerateButton(this, deletion.deletionPending);
}

void Tessmoor::EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) {
    if (editBusy) return;
    // No mode may go on working for an object no longer edited.
    LeaveDeleteModes();
    LeavePickTargetMode(this);
    // Each holder copies its rollout's values into the object it holds.
    theParametersDialogProc.ApplyToObject();
    theGenerateDialogProc.ApplyToObject();
    theDisplayDialogProc.ApplyToObject();
    theExportDialogProc.ApplyToObject();
    DeleteRollouts(ip, rolloutPages);
    SetEditedObject(nullptr);
    SimpleObject2::EndEditParams(ip, flags, next);
}

}  // namespace Cobblane
