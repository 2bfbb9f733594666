/*
 * Sets up the top viewport over the terrain and drives the target pick through it. Both functions
 * work from the terrain's render mesh world box at the current time. OpenViewport must run first,
 * because PickTarget projects through the view it stores in the session.
 */
#include "Viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PanelUser.h"
#include "UserActions.h"
#include "ViewportPicture.h"
#include "host/viewports.h"
#include "settings/TextUtilities.h"

namespace demo {

namespace {

// Control id of the pick button on the Target Mesh rollout.
constexpr int kPickButton = 1004;

}  // namespace

bool OpenViewport(HostSession& session) {
    const TimeValue now = GetCOREInterface()->GetTime();
    const Box3 box = Picture::RenderMeshWorldBox(session.terrain.node, now);
    if (box.IsEmpty()) {
        std::printf("The terrain has no mesh to look at\n");
        return false;
    }
    session.viewport = HostApp::CreateViewport(L"Top");
    ViewExp& view = HostApp::ViewportView(session.viewport);
    const Point3 centre = (box.pmin + box.pmax) * 0.5f;
    // The view width is the larger horizontal extent plus a tenth. For example, a 100 by 60
    // terrain gives a view 110 units across, with the camera that far above the box's top, looking
    // down at the centre with +Y up.
    const float width = std::max(box.pmax.x - box.pmin.x, box.pmax.y - box.pmin.y) * 1.1f;
    view.SetSize(640, 640);
    view.SetOrthographic(CameraLookAt(Point3(centre.x, centre.y, box.pmax.z + width), centre,
                                      Point3(0, 1, 0)),
                         width);
    return true;
}

bool PickTarget(HostSession& session) {
    HWND pick = RolloutControl(L"Target Mesh", kPickButton);
    if (!pick || !IsWindowEnabled(pick) || !Driver::Click(pick)) {
        std::printf("The Target Mesh rollout's pick button takes no click\n");
        return false;
    }
    // The middle of the terrain, where the viewport shows it.
    ViewExp& view = HostApp::ViewportView(session.viewport);
    const Box3 box = Picture::RenderMeshWorldBox(session.terrain.node, GetCOREInterface()->GetTime());
    double x, y, depth;
    // Projects the box centre to screen coordinates, rounds to the nearest pixel, and presses and
    // releases there as one click.
    view.WorldToScreen((box.pmin + box.pmax) * 0.5f, x, y, depth);
    const IPoint2 at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    HostApp::ViewportPress(session.viewport, at);
    HostApp::ViewportRelease(session.viewport, at);
    INode* target = session.object->TargetNode();
    std::printf("Picked the target in the viewport at %d,%d: \"%s\"\n", at.x, at.y,
                target ? Cobblane::WideToUtf8(target->GetName()).c_str() : "nothing");
    if (target != session.terrain.node) {
        std::printf("FAULT: the terrain was not taken as the target\n");
        return false;
    }
    return true;
}

}  // namespace demo
