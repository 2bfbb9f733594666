/*
 * Drives one render of the host scene at a time. RenderBegin tells each object shown by a node
 * that the render starts. It then gives every node whose object offers a render object an
 * initialised render instance, recorded in rendered_. Frame runs all of them through one frame.
 * RenderEnd ends the instances, then the render objects, then the scene objects, and clears the
 * state. rendering_ keeps the three calls in that order, and the destructor ends a render left
 * open.
 */
#include "FrameDriver.h"

#include <algorithm>

namespace {

// Walks depth first, each parent before its children; the node passed in is not added, so the root
// never appears in the result.
void CollectNodes(INode* node, std::vector<INode*>& out) {
    for (int i = 0; i < node->NumberOfChildren(); ++i) {
        INode* child = node->GetChildNode(i);
        out.push_back(child);
        CollectNodes(child, out);
    }
}

std::vector<INode*> SceneNodes() {
    std::vector<INode*> nodes;
    CollectNodes(GetCOREInterface()->GetRootNode(), nodes);
    return nodes;
}

// Each object once, in the order of the first node that shows it.
std::vector<Object*> SceneObjects() {
    std::vector<Object*> objects;
    for (INode* node : SceneNodes()) {
        Object* obj = node->GetObjectRef();
        if (obj && std::find(objects.begin(), objects.end(), obj) == objects.end())
            objects.push_back(obj);
    }
    return objects;
}

}  // namespace

FrameDriver::FrameDriver(int threadCount)
    : core_(threadCount), firstMade_(RenderStandIn::MadeInstances().size()) {}

FrameDriver::~FrameDriver() {
    if (rendering_) RenderEnd(GetCOREInterface()->GetTime());
}

bool FrameDriver::RenderBegin(TimeValue t) {
    if (rendering_) return false;
    rendering_ = true;
    // Objects may add nodes (and objects) to the scene here: only those
    // present before the render starts are told.
    begun_ = SceneObjects();
    for (Object* obj : begun_) obj->RenderBegin(t);
    // Numbers only nodes that get a render object: with nodes A (none), B and C in scene order, B
    // gets ID 0 and C gets 1.
    int renderID = 0;
    for (INode* node : SceneNodes()) {
        Object* obj = node->GetObjectRef();
        auto* renderObject =
            obj ? static_cast<VUtils::VRenderObject*>(obj->GetInterface(VUtils::I_VRENDEROBJECT))
                : nullptr;
        if (!renderObject) continue;
        renderObject->init(node->EvalWorldState(t, TRUE), node, &core_);
        renderObject->renderBegin(t, &core_);
        VUtils::VRenderInstance* inst = renderObject->newRenderInstance(node, &core_, renderID++);
        if (inst) inst->renderBegin(t, &core_);
        // Kept even when no instance was made, so its render object still gets frame and end
        // calls.
        rendered_.push_back({node, renderObject, inst});
    }
    return true;
}

bool FrameDriver::Frame(TimeValue t, int threadIndex) {
    if (!rendering_) return false;
    // Three passes: every frameBegin comes before any compileGeometry, and every compile comes
    // before any frameEnd.
    auto frame = [&] {
        for (Rendered& r : rendered_) {
            r.renderObject->frameBegin(t, &core_);
            if (r.instance) r.instance->frameBegin(t, &core_);
        }
        for (Rendered& r : rendered_)
            if (r.instance) r.instance->compileGeometry(&core_);
        for (Rendered& r : rendered_) {
            if (r.instance) r.instance->frameEnd(&core_);
            r.renderObject->frameEnd(&core_);
        }
    };
    if (threadIndex < 0)
        frame();
    else
        RenderStandIn::RunOnRenderThread(threadIndex, frame);
    return true;
}

bool FrameDriver::RenderEnd(TimeValue t) {
    if (!rendering_) return false;
    for (Rendered& r : rendered_) {
        if (r.instance) {
            r.instance->renderEnd(&core_);
            r.renderObject->deleteRenderInstance(r.instance);
        }
        r.renderObject->renderEnd(&core_);
    }
    rendered_.clear();
    // Comes after all instances are deleted and before the objects' RenderEnd.
    RenderStandIn::ReleaseKeptRenderObjects();
    // One object's RenderEnd may delete another's node and object: ask the
    // scene again before each call.
    for (Object* obj : begun_) {
        const std::vector<Object*> present = SceneObjects();
        if (std::find(present.begin(), present.end(), obj) != present.end()) obj->RenderEnd(t);
    }
    begun_.clear();
    rendering_ = false;
    return true;
}

std::vector<RenderStandIn::MadeInstance> FrameDriver::MadeInstances() const {
    const auto& all = RenderStandIn::MadeInstances();
    if (firstMade_ >= all.size()) return {};
    return std::vector<RenderStandIn::MadeInstance>(all.begin() + static_cast<long>(firstMade_),
                                                   all.end());
}
