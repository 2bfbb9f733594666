/*
 * Implements the three delete tools as host command modes, each owning a mouse procedure that
 * turns viewport presses and moves into deletion calls on the scatter object it was given. The
 * rollout sets a mode's object and controls before pushing it. EnterMode and ExitMode then swap
 * the button text, disable and re-enable the other controls and show the cursor, and the area and
 * brush modes also register a viewport display callback. The area procedure records the dragged
 * rectangle, which its callback draws. On release, it builds a selection volume of four planes
 * from the corner rays. Each mode is a function-local static handed out by its getter.
 */
#include "ui/DeleteModes.h"

#include <algorithm>

#include "ui/IScatterObject.h"

namespace Cobblane {

namespace {

// Two screen points' rays coincide when their origins are this close to
// the eye: the view is a perspective one.
constexpr float kEyeTolerance = 1e-6f;

Ray RayAt(ViewExp& view, float x, float y) {
    Ray ray;
    view.MapScreenToWorldRay(x, y, ray);
    return ray;
}

Ray RayAt(ViewExp& view, IPoint2 m) {
    return RayAt(view, static_cast<float>(m.x), static_cast<float>(m.y));
}

// The inward normal of the side from one corner ray to the next.
Point3 SideNormal(const Point3& along, const Point3& towardNext) {
    // The result is the negated cross product of the normalized directions, so swapping the
    // arguments flips it. BuildVolume always passes corners in one fixed winding.
    return -Normalize(CrossProd(Normalize(along), Normalize(towardNext)));
}

}  // namespace

// The pressed window's viewport is made active before its view is fetched. A view that is not
// alive leaves view null, and the procedures then skip deleting.
bool DeleteSamplesProc::TakeView(HWND hwnd) {
    Interface* ip = GetCOREInterface();
    ip->MakeExtendedViewportActive(hwnd);
    ViewExp& pressed = ip->GetViewExp(hwnd);
    view = pressed.IsAlive() ? &pressed : nullptr;
    return view != nullptr;
}

void DeleteSamplesProc::EndTool() { GetCOREInterface()->PopCommandMode(); }

bool SelectModelsInAreaProc::BuildVolume(ViewExp& view, IPoint2 a, IPoint2 b,
                                         SelectionVolume& out) {
    // Sorting makes a drag in any direction give the same volume. For example, a drag from (50,80)
    // to (10,20) gives x 10..50 and y 20..80.
    const float xmin = static_cast<float>(std::min(a.x, b.x));
    const float xmax = static_cast<float>(std::max(a.x, b.x));
    const float ymin = static_cast<float>(std::min(a.y, b.y));
    const float ymax = static_cast<float>(std::max(a.y, b.y));
    // Its corner rays would coincide and its sides have no direction.
    if (xmin == xmax || ymin == ymax) return false;

    Matrix3 affine;
    view.GetAffineTM(affine);
    // The inverse of the affine transform carries the view origin into world space, so its
    // translation is the eye position.
    const Point3 eye = Inverse(affine).GetTrans();
    // Corners run in a closed loop, so side i joins corner i to corner (i+1)%4.
    const Ray corners[4] = {RayAt(view, xmin, ymin), RayAt(view, xmin, ymax),
                            RayAt(view, xmax, ymax), RayAt(view, xmax, ymin)};
    out.planes.clear();
    // In a perspective view every corner ray starts at the eye, so a first origin within tolerance
    // of it picks this branch. Otherwise the rays are parallel with separate origins.
    if ((corners[0].p - eye).LengthSquared() < kEyeTolerance) {
        out.orthographic = false;
        out.origin = eye;
        out.direction = Point3(0, 0, 0);
        // Each plane passes through the eye and contains two neighbouring corner directions.
        // Direction is zero because the rays fan out.
        for (int i = 0; i < 4; ++i)
            out.planes.push_back({eye, SideNormal(corners[i].dir, corners[(i + 1) % 4].dir)});
    } else {
        out.orthographic = true;
        out.origin = corners[0].p;
        out.direction = corners[0].dir;
        // Each plane passes through a corner's origin and contains the shared ray direction and
        // the edge to the next origin.
        for (int i = 0; i < 4; ++i)
            out.planes.push_back({corners[i].p, SideNormal(corners[i].dir,
                                                           corners[(i + 1) % 4].p - corners[i].p)});
    }
    return true;
}

int SelectModelsInAreaProc::proc(HWND hwnd, int msg, int point, int, IPoint2 m) {
    // Escape or a right click drops the drag and pops the mode before any other handling.
    if (EndsTheTool(msg)) {
        dragging = false;
        EndTool();
        return TRUE;
    }
    Interface* ip = GetCOREInterface();
    switch (msg) {
        case MOUSE_MOVE:
            SetCursor(cursor);
            // Moves in a viewport other than the pressed one are ignored, so the rectangle stays
            // in its own view.
            if (dragging && hwnd == window) {
                end = m;
                // The rectangle is drawn at redraws only.
                ip->RedrawViews(ip->GetTime());
            }
            return TRUE;
        case MOUSE_FREEMOVE:
            SetCursor(cursor);
            return TRUE;
        case MOUSE_POINT: {
            SetCursor(cursor);
            if (point == 0) {
                // Both corners start at the press, and a dead view refuses the stroke with FALSE.
                start = end = m;
                if (!TakeView(hwnd)) return FALSE;
                dragging = true;
                window = hwnd;
                return TRUE;
            }
            SelectionVolume volume;
            // Point 1 is the release. A rectangle without width or height builds no volume and
            // deletes nothing.
            if (point == 1 && dragging && scatterObject && BuildVolume(*view, start, end, volume))
                scatterObject->DeleteSamplesInVolume(volume);
            dragging = false;
            return FALSE;
        }
        default:
            return TRUE;
    }
}

int SelectOneModelProc::proc(HWND hwnd, int msg, int point, int, IPoint2 m) {
    if (EndsTheTool(msg)) {
        EndTool();
        return TRUE;
    }
    // Only the press acts in this one-point tool; moves just keep the cursor.
    if (msg == MOUSE_MOVE || msg == MOUSE_FREEMOVE) {
        SetCursor(cursor);
        return TRUE;
    }
    if (msg != MOUSE_POINT) return TRUE;
    if (point == 0) {
        SetCursor(cursor);
        // Without a live view or an object, the click deletes nothing.
        if (TakeView(hwnd) && scatterObject) scatterObject->DeleteNearestSample(RayAt(*view, m));
    }
    return FALSE;
}

int SelectModelsByBrushProc::proc(HWND hwnd, int msg, int point, int, IPoint2 m) {
    if (EndsTheTool(msg)) {
        painting = false;
        EndTool();
        return TRUE;
    }
    switch (msg) {
        case MOUSE_POINT:
            if (point == 0) {
                // painting holds from a press with a live view until the release. Each move in
                // that span, free or dragged, deletes with the stored view and the current brush
                // size.
                painting = TakeView(hwnd);
                return painting ? TRUE : FALSE;
            }
            painting = false;
            return FALSE;
        case MOUSE_MOVE:
        case MOUSE_FREEMOVE:
            SetCursor(cursor);
            if (painting && scatterObject)
                scatterObject->DeleteSamplesByBrush(RayAt(*view, m), brushSize);
            return TRUE;
        default:
            return TRUE;
    }
}

BaseInterface* AreaDrawCallback::GetInterface(Interface_ID id) {
    // The callback answers the priority interface itself so that the host can read GetPriority;
    // other ids go to the base.
    if (id == ISCENE_CALLBACK_PRIORITY_INTERFACE_ID()) return static_cast<ISceneCallbackPriority*>(this);
    return ViewportDisplayCallback::GetInterface(id);
}

void AreaDrawCallback::Display(TimeValue, ViewExp* vpt, int) {
    // Draws only while a drag runs, and only in the viewport it started in.
    if (!proc || !vpt || !proc->Dragging() || vpt->GetHWnd() != proc->DragWindow()) return;
    const IPoint2 s = proc->Start(), e = proc->End();
    const IPoint2 corners[4] = {{s.x, s.y}, {s.x, e.y}, {e.x, e.y}, {e.x, s.y}};
    GraphicsWindow* gw = vpt->getGW();
    IPoint3 device[4];
    for (int i = 0; i < 4; ++i) {
        // Each corner is projected by taking the point one unit along its world ray and
        // transforming it to device coordinates through the window.
        const Ray ray = RayAt(*vpt, corners[i]);
        const Point3 onRay = ray.p + ray.dir;
        gw->wTransPoint(&onRay, &device[i]);
    }
    gw->setColor(LINE_COLOR, 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        IPoint3 side[2] = {device[i], device[(i + 1) % 4]};
        // Four two-point polylines form the outline.
        gw->hPolyline(2, side, nullptr, FALSE, nullptr);
    }
}

void AreaDrawCallback::GetViewportRect(TimeValue, ViewExp* vpt, Rect* rect) {
    // Empty unless a drag shows. Example: start (10,20) and end (40,60) give left 8, top 18, right
    // 41, bottom 61.
    rect->SetEmpty();
    if (!proc || !vpt || !proc->Dragging() || vpt->GetHWnd() != proc->DragWindow()) return;
    rect->left = proc->Start().x - 2;
    rect->top = proc->Start().y - 2;
    rect->right = proc->End().x + 1;
    rect->bottom = proc->End().y + 1;
}

BaseInterface* BrushDrawCallback::GetInterface(Interface_ID id) {
    if (id == ISCENE_CALLBACK_PRIORITY_INTERFACE_ID()) return static_cast<ISceneCallbackPriority*>(this);
    return ViewportDisplayCallback::GetInterface(id);
}

void DeleteModelsCommandMode::SetControls(HWND own, std::vector<HWND> others) {
    ownButton = own;
    // Replaces the controls given by any earlier push.
    otherControls = std::move(others);
}

void DeleteModelsCommandMode::EnterMode() {
    Proc().SetCursorToShow(cursor.Enter());
    Entered();
    GetCOREInterface()->PushPrompt(L"Delete models");
    SetWindowTextW(ownButton, L"Finish");
    for (HWND control : otherControls) EnableWindow(control, FALSE);
}

void DeleteModelsCommandMode::ExitMode() {
    cursor.Exit();
    Proc().SetCursorToShow(nullptr);
    Exited();
    GetCOREInterface()->PopPrompt();
    // The object is cleared only after Exited, because the brush mode's Exited still reads it to
    // clear the sample grid.
    Proc().SetScatterObject(nullptr);
    // The mode's own label replaces "Finish".
    SetWindowTextW(ownButton, ButtonText());
    for (HWND control : otherControls) EnableWindow(control, TRUE);
}

MouseCallBack* SelectModelsInAreaCommandMode::MouseProc(int* numPoints) {
    *numPoints = 2;
    return &proc;
}

void SelectModelsInAreaCommandMode::Entered() {
    // The callback is pointed at this mode's procedure before registration, so Display and
    // GetViewportRect read its drag state.
    callback.SetProc(&proc);
    GetCOREInterface()->RegisterViewportDisplayCallback(FALSE, &callback);
}

void SelectModelsInAreaCommandMode::Exited() {
    GetCOREInterface()->UnRegisterViewportDisplayCallback(FALSE, &callback);
}

MouseCallBack* SelectOneModelCommandMode::MouseProc(int* numPoints) {
    *numPoints = 1;
    return &proc;
}

MouseCallBack* SelectModelsByBrushCommandMode::MouseProc(int* numPoints) {
    *numPoints = 2;
    return &proc;
}

void SelectModelsByBrushCommandMode::Entered() {
    // Samples the grid cannot hold are out of the brush's reach; nothing to tell.
    if (IScatterObject* object = proc.GetScatterObject()) object->RebuildSampleGrid(proc.BrushSize());
    GetCOREInterface()->RegisterViewportDisplayCallback(FALSE, &callback);
}

void SelectModelsByBrushCommandMode::Exited() {
    GetCOREInterface()->UnRegisterViewportDisplayCallback(FALSE, &callback);
    if (IScatterObject* object = proc.GetScatterObject()) object->ClearSampleGrid();
}

SelectModelsInAreaCommandMode* GetAreaDeleteMode() {
    // Each getter returns the same instance on every call, so the rollout and the end functions
    // can compare modes by address.
    static SelectModelsInAreaCommandMode mode;
    return &mode;
}

SelectOneModelCommandMode* GetOneDeleteMode() {
    static SelectOneModelCommandMode mode;
    return &mode;
}

SelectModelsByBrushCommandMode* GetBrushDeleteMode() {
    static SelectModelsByBrushCommandMode mode;
    return &mode;
}

}  // namespace Cobblane
