// The viewports with their views, the command-mode stack and the mouse
// sequence of the current mode, the prompt line and the display callbacks.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "host/interface.h"
#include "host/object.h"
#include "host/tri_object.h"
#include "host/viewports.h"
#include "viewport_state.h"
#include "win/window_table.h"

namespace {

// The view is held through a pointer, so its address stays fixed when the vector grows and
// references returned by GetViewExp remain valid.
struct Viewport {
    HWND window;
    std::unique_ptr<ViewExp> view;
};

// The same callback can be registered once for each value of preScene.
struct RegisteredCallback {
    ViewportDisplayCallback* callback;
    bool preScene;
};

struct ViewportState {
    std::vector<Viewport> viewports;
    HWND active = nullptr;
    // Answers for windows that are no viewport.
    ViewExp deadView;
    // back() is the current mode and is the only one that receives mouse input; modes below it
    // have been exited.
    std::vector<CommandMode*> modes;
    // The current mode's sequence of points.
    bool sequenceRunning = false;
    // Index of the point that the next press gives to the current mode; it is only meaningful
    // while sequenceRunning is set.
    int nextPoint = 0;
    std::vector<std::wstring> prompts;
    std::vector<RegisteredCallback> callbacks;

    // PickNode checks IsAlive on the view it gets and returns nothing for this one.
    ViewportState() { deadView.Invalidate(); }
};

// Never destroyed, like the rest of the host's state: modes and callbacks of
// plug-ins may be registered at exit.
ViewportState& Views() {
    static ViewportState* state = new ViewportState;
    return *state;
}

Viewport* Find(HWND window) {
    for (Viewport& v : Views().viewports)
        if (v.window == window) return &v;
    return nullptr;
}

void EndSequence() {
    Views().sequenceRunning = false;
    Views().nextPoint = 0;
}

// The current mode's procedure, and the points it takes.
MouseCallBack* CurrentProc(int& numPoints) {
    numPoints = 0;
    auto& modes = Views().modes;
    if (modes.empty()) return nullptr;
    return modes.back()->MouseProc(&numPoints);
}

// Hands one point to the current mode and moves its sequence on.
int SendPoint(HWND viewport, IPoint2 m, int flags) {
    int numPoints = 0;
    MouseCallBack* proc = CurrentProc(numPoints);
    if (!proc) return -1;
    ViewportState& s = Views();
    // Example: for a mode taking 2 points, a press sends point 0, the release sends point 1, and
    // the sequence then ends because 1 + 1 >= 2.
    const int point = s.sequenceRunning ? s.nextPoint : 0;
    CommandMode* mode = s.modes.back();
    // The state is advanced before the call, so an EndSequence triggered inside the procedure (for
    // example by a mode change) is not overwritten afterwards.
    s.sequenceRunning = true;
    s.nextPoint = point + 1;
    const int answer = proc->proc(viewport, MOUSE_POINT, point, flags, m);
    // The procedure may have ended its own mode, which ends the sequence.
    const bool sameMode = !s.modes.empty() && s.modes.back() == mode;
    // The sequence also ends when the procedure answers 0 or when the mode's last point has just
    // been sent.
    if (!sameMode || !answer || point + 1 >= numPoints) EndSequence();
    return answer;
}

int SendMove(HWND viewport, IPoint2 m, int flags) {
    int numPoints = 0;
    MouseCallBack* proc = CurrentProc(numPoints);
    if (!proc) return -1;
    const ViewportState& s = Views();
    // During a sequence, a move is reported against the point still awaited; otherwise it is a
    // free move at point 0.
    if (s.sequenceRunning) return proc->proc(viewport, MOUSE_MOVE, s.nextPoint, flags, m);
    return proc->proc(viewport, MOUSE_FREEMOVE, 0, flags, m);
}

int SendCancel(HWND viewport, IPoint2 m, bool rightClick) {
    int numPoints = 0;
    MouseCallBack* proc = CurrentProc(numPoints);
    if (!proc) return -1;
    const bool running = Views().sequenceRunning;
    const int point = running ? Views().nextPoint : 0;
    EndSequence();
    // A right click with no sequence running is a property click; every other cancel, including a
    // right click during a sequence, is an abort. The sequence is cleared before the call is made.
    const int msg = rightClick && !running ? MOUSE_PROPCLICK : MOUSE_ABORT;
    return proc->proc(viewport, msg, point, 0, m);
}

int Priority(ViewportDisplayCallback* callback) {
    auto* priority = static_cast<ISceneCallbackPriority*>(
        callback->GetInterface(ISCENE_CALLBACK_PRIORITY_INTERFACE_ID()));
    // Callbacks that do not offer the priority interface sort at priority 0.
    return priority ? priority->GetPriority() : 0;
}

// Where the world ray meets the node's triangle mesh, as a distance along it.
bool MeshHit(INode* node, TimeValue t, const Ray& worldRay, double& distance) {
    Object* obj = node->EvalWorldState(t).obj;
    if (!obj || obj->ClassID() != triObjectClassID()) return false;
    const Matrix3 tm = node->GetObjectTM(t);
    const Matrix3 inverse = Inverse(tm);
    // Directions use the inverse without its translation, because translating a direction would
    // change it.
    Matrix3 rotation = inverse;
    rotation.NoTrans();
    Ray local;
    local.p = inverse.PointTransform(worldRay.p);
    local.dir = rotation.PointTransform(worldRay.dir);
    float at = 0.0f;
    Point3 normal;
    if (!static_cast<TriObject*>(obj)->GetMesh().IntersectRay(local, at, normal)) return false;
    // The hit is mapped back to world space, so distances from different nodes compare correctly
    // even when a node's scale makes `at` differ from a world distance.
    const Point3 hit = tm.PointTransform(local.p + local.dir * at);
    const Point3 toHit = hit - worldRay.p;
    // Hits at or behind the ray origin are rejected, and the negated comparison also rejects NaN.
    if (!(DotProd(toHit, worldRay.dir) > 0.0f)) return false;
    distance = toHit.Length();
    return true;
}

void CollectNodes(INode* node, std::vector<INode*>& out) {
    // The root node is traversed but not collected.
    if (!node->IsRootNode()) out.push_back(node);
    for (int i = 0; i < node->NumberOfChildren(); ++i) CollectNodes(node->GetChildNode(i), out);
}

}  // namespace

void Interface::PushCommandMode(CommandMode* mode) {
    if (!mode) return;
    auto& modes = Views().modes;
    EndSequence();
    // The covered mode is exited but stays on the stack, and PopCommandMode enters it again.
    if (!modes.empty()) modes.back()->ExitMode();
    modes.push_back(mode);
    mode->EnterMode();
}

void Interface::SetCommandMode(CommandMode* mode) {
    if (!mode) return;
    auto& modes = Views().modes;
    // Setting the current mode again does nothing, so the mode is not exited and re-entered.
    if (!modes.empty() && modes.back() == mode) return;
    EndSequence();
    if (!modes.empty()) {
        CommandMode* old = modes.back();
        // Unlike a push, the current mode is replaced rather than covered, and it is already off
        // the stack during its ExitMode.
        modes.pop_back();
        old->ExitMode();
    }
    modes.push_back(mode);
    mode->EnterMode();
}

void Interface::PopCommandMode() {
    auto& modes = Views().modes;
    if (modes.empty()) return;
    EndSequence();
    CommandMode* old = modes.back();
    modes.pop_back();
    old->ExitMode();
    // Removing the top entry uncovers the mode beneath, which is entered again.
    if (!modes.empty()) modes.back()->EnterMode();
}

CommandMode* Interface::GetCommandMode() {
    auto& modes = Views().modes;
    return modes.empty() ? nullptr : modes.back();
}

void Interface::DeleteMode(CommandMode* mode) {
    auto& modes = Views().modes;
    if (!mode || modes.empty()) return;
    const bool current = modes.back() == mode;
    // Covered entries ended when they were covered.
    modes.erase(std::remove(modes.begin(), modes.end() - 1, mode), modes.end() - 1);
    if (current) PopCommandMode();
}

// Null text pushes an empty prompt, so each PopPrompt still matches a push.
void Interface::PushPrompt(const MCHAR* text) { Views().prompts.emplace_back(text ? text : L""); }

void Interface::PopPrompt() {
    if (!Views().prompts.empty()) Views().prompts.pop_back();
}

void Interface::RegisterViewportDisplayCallback(BOOL preScene, ViewportDisplayCallback* callback) {
    if (!callback) return;
    auto& list = Views().callbacks;
    for (const RegisteredCallback& r : list)
        if (r.callback == callback && r.preScene == (preScene != FALSE)) return;
    list.push_back({callback, preScene != FALSE});
}

void Interface::UnRegisterViewportDisplayCallback(BOOL preScene,
                                                  ViewportDisplayCallback* callback) {
    auto& list = Views().callbacks;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const RegisteredCallback& r) {
                                  return r.callback == callback &&
                                         r.preScene == (preScene != FALSE);
                              }),
               list.end());
}

ViewExp& Interface::GetViewExp(HWND viewport) {
    Viewport* v = Find(viewport);
    // Unknown windows, including null when no viewport exists, get the shared dead view rather
    // than null.
    return v ? *v->view : Views().deadView;
}

ViewExp& Interface::GetActiveViewExp() { return GetViewExp(Views().active); }

void Interface::MakeExtendedViewportActive(HWND viewport) {
    // A window that is not a viewport leaves the active viewport unchanged.
    if (Find(viewport)) Views().active = viewport;
}

INode* Interface::PickNode(HWND viewport, IPoint2 pt, PickNodeCallback* filter) {
    ViewExp& view = GetViewExp(viewport);
    if (!view.IsAlive()) return nullptr;
    std::vector<INode*> nodes;
    CollectNodes(root_, nodes);
    Ray ray;
    view.MapScreenToWorldRay(static_cast<float>(pt.x), static_cast<float>(pt.y), ray);
    INode* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (INode* node : nodes) {
        if (node->IsHidden() || (filter && !filter->Filter(node))) continue;
        Object* obj = node->GetObjectRef();
        if (!obj) continue;
        IPoint2 p = pt;
        // An object that reports a hit through its own HitTest is returned immediately in tree
        // order, ahead of any nearer mesh hit.
        if (obj->HitTest(time_, node, POINT_RGN, TRUE, 0, &p, &view)) return node;
        double distance = 0.0;
        // Otherwise the nearest mesh hit along the ray is kept, and on a tie the earlier node
        // wins.
        if (MeshHit(node, time_, ray, distance) && distance < nearestDistance) {
            nearest = node;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void DrawDisplayCallbacks(TimeValue t) {
    // The sort works on a copy, so registration order is left untouched; stable_sort keeps that
    // order among entries of equal priority.
    std::vector<RegisteredCallback> ordered = Views().callbacks;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const RegisteredCallback& a, const RegisteredCallback& b) {
                         // Pre-scene entries sort first, and within each group lower priority
                         // values draw earlier.
                         if (a.preScene != b.preScene) return a.preScene;
                         return Priority(a.callback) < Priority(b.callback);
                     });
    for (Viewport& v : Views().viewports) {
        GraphicsWindow* gw = v.view->getGW();
        for (const RegisteredCallback& r : ordered) {
            // The transform is reset before each callback, so a transform set by one callback does
            // not carry over to the next.
            gw->setTransform(Matrix3());
            r.callback->Display(t, v.view.get(), 0);
        }
    }
}

namespace HostApp {

HWND CreateViewport(const std::wstring& name) {
    Viewport v{WinStandIn::CreateApplicationWindow(name), std::make_unique<ViewExp>()};
    v.view->SetHWnd(v.window);
    Views().viewports.push_back(std::move(v));
    // The first viewport created becomes the active one.
    if (!Views().active) Views().active = Views().viewports.back().window;
    return Views().viewports.back().window;
}

ViewExp& ViewportView(HWND viewport) { return GetCOREInterface()->GetViewExp(viewport); }

int ViewportPress(HWND viewport, IPoint2 m) { return SendPoint(viewport, m, MOUSE_LBUTTON); }

int ViewportDrag(HWND viewport, IPoint2 m) { return SendMove(viewport, m, MOUSE_LBUTTON); }

int ViewportRelease(HWND viewport, IPoint2 m) {
    int numPoints = 0;
    // With no current mode, -1 is returned, as the other entry points do.
    if (!CurrentProc(numPoints)) return -1;
    // A release sets a point only inside a sequence of more than one point.
    if (!Views().sequenceRunning || numPoints < 2) return 0;
    return SendPoint(viewport, m, 0);
}

int ViewportMove(HWND viewport, IPoint2 m) { return SendMove(viewport, m, 0); }

int ViewportRightClick(HWND viewport, IPoint2 m) { return SendCancel(viewport, m, true); }

// Escape always sends MOUSE_ABORT, at the awaited point or at point 0 when no sequence is running.
int ViewportEscape(HWND viewport) { return SendCancel(viewport, IPoint2(), false); }

void ViewportDragPath(HWND viewport, const std::vector<IPoint2>& path) {
    if (path.empty()) return;
    // Example: the path {a, b, c} gives a press at a, drags to b and c, and a release at c.
    ViewportPress(viewport, path.front());
    for (size_t i = 1; i < path.size(); ++i) ViewportDrag(viewport, path[i]);
    ViewportRelease(viewport, path.back());
}

size_t CommandModeDepth() { return Views().modes.size(); }

const std::vector<std::wstring>& Prompts() { return Views().prompts; }

size_t DisplayCallbackCount() { return Views().callbacks.size(); }

}  // namespace HostApp
