// Renders the scene as the renderer does: tells the scene's objects that a
// render starts, makes a render instance of every node whose object offers a
// render object, runs frames through them on a chosen render thread and ends
// the render. What the render objects of models made is recorded by the
// renderer stand-in (RenderStandIn::MadeInstances).
#pragma once

#include <vector>

#include "host_sdk.h"
#include "render/render_app.h"
#include "render_sdk.h"

class FrameDriver {
public:
    // A core of threadCount render threads; the view starts at the identity.
    explicit FrameDriver(int threadCount);
    // Ends a render still under way.
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    VUtils::VRayCore& Core() { return core_; }

    // Calls RenderBegin once on every object the scene's nodes show, then
    // makes and begins the render instances. False, doing nothing, while a
    // render is under way.
    bool RenderBegin(TimeValue t);
    // One frame on render thread threadIndex (-1: the calling thread, which is
    // no render thread). False outside a render.
    bool Frame(TimeValue t, int threadIndex);
    // Ends and deletes the render instances, lets the render context release
    // the render objects it keeps, then calls RenderEnd on every object that
    // got RenderBegin and is still in the scene. False outside a render.
    bool RenderEnd(TimeValue t);

    // Render instances of the current render: one per node with a render object.
    int RenderInstanceCount() const { return static_cast<int>(rendered_.size()); }
    // Sub instances that model render objects made since this driver was
    // made, in the order they were made (RenderStandIn::ResetRender forgets them).
    std::vector<RenderStandIn::MadeInstance> MadeInstances() const;

private:
    struct Rendered {
        INode* node;
        VUtils::VRenderObject* renderObject;
        VUtils::VRenderInstance* instance;
    };

    VUtils::VRayCore core_;
    bool rendering_ = false;
    std::vector<Rendered> rendered_;
    std::vector<Object*> begun_;
    size_t firstMade_;
};
