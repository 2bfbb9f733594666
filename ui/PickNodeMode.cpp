#include "ui/PickNodeMode.h"

#include "ui/IScatterObject.h"

namespace Cobblane {

int PickNodeProc::proc(HWND hwnd, int msg, int point, int, IPoint2 m) {
    Interface* ip = GetCOREInterface();
    switch (msg) {
        case MOUSE_ABORT:
        case MOUSE_PROPCLICK:
            ip->PopCommandMode();
            return TRUE;
        case MOUSE_MOVE:
        case MOUSE_FREEMOVE:
            SetCursor(cursor);
            return TRUE;
        case MOUSE_POINT: {
            if (point != 0) return FALSE;
            ip->MakeExtendedViewportActive(hwnd);
            INode* node = ip->PickNode(hwnd, m);
            if (!node) return FALSE;
            if (scatterObject) {
                // The object's nodes go under the target at Generate: one of
                // them, or a node under one, would close a loop.
                if (!scatterObject->IsValidTarget(node)) return FALSE;
                scatterObject->SetTarget(node);
            }
            // Ending the mode forgets the object.
            ip->PopCommandMode();
            return FALSE;
        }
        default:
            return TRUE;
    }
}

MouseCallBack* PickNodeCommandMode::MouseProc(int* numPoints) {
    *numPoints = 1;
    return &proc;
}

void PickNodeCommandMode::EnterMode() {
    proc.SetCursorToShow(cursor.Enter());
    GetCOREInterface()->PushPrompt(L"Pick target");
}

void PickNodeCommandMode::ExitMode() {
    cursor.Exit();
    proc.SetCursorToShow(nullptr);
    GetCOREInterface()->PopPrompt();
    proc.SetScatterObject(nullptr);
}

PickNodeCommandMode* GetPickNodeMode() {
    static PickNodeCommandMode mode;
    return &mode;
}

void EndPickNodeModeFor(IScatterObject* object) {
    PickNodeCommandMode* mode = GetPickNodeMode();
    if (!object || mode->Proc().GetScatterObject() != object) return;
    GetCOREInterface()->DeleteMode(mode);
    // Set and never pushed, the object would stay behind.
    mode->Proc().SetScatterObject(nullptr);
}

}  // namespace Cobblane
