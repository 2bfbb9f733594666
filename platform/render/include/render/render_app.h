// The application's side of the renderer stand-in: which render object the
// render context gives each model node, render threads, and the fake model
// render objects and materials that record every call for tests. Plug-in
// code never includes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render_sdk.h"

namespace RenderStandIn {

// What the render context answers for a model node.
enum class ModelAnswer {
    Owned,          // a new fake render object that the asker owns (the default)
    KeptElsewhere,  // a fake render object that the context keeps and deletes
    None            // no render object
};
void SetModelAnswer(INode* node, ModelAnswer answer);

// Deletes the fake render objects the context keeps and forgets the answers,
// the call log, the made instances, their count and the registrations; the
// recording switch stays as it is.
void ResetRender();
// Deletes the fake render objects the context keeps, as a renderer does at render end.
void ReleaseKeptRenderObjects();

// One call on a fake render object or on an instance it made, in call order.
struct Call {
    std::wstring object;  // the model node's name
    std::string what;     // "renderBegin", "newRenderInstance", "instance frameBegin", ...
    int instance;         // the instance's serial number, -1 for calls on the object
};
const std::vector<Call>& Calls();

// A render instance that a fake render object made, with the placement it
// read from the core's parent transform in its frameBegin.
struct MadeInstance {
    std::wstring object;          // the model node's name
    int renderID = -1;
    int instanceID = -1;          // as set when the instance was compiled or deleted
    bool readParent = false;      // a parent transform was installed at frameBegin
    VUtils::Transform open;       // its placement at shutter open
    VUtils::Transform close;      // and at shutter close
    int kind = 0;
    int threadIndex = -1;         // the render thread that read it
    INode* registeredUnder = nullptr;
    bool deleted = false;
};
// Indexed by instance serial number.
const std::vector<MadeInstance>& MadeInstances();
int LiveFakeInstances();
int LiveFakeRenderObjects();
// Registrations of render instances that no fake object made.
int ForeignRegistrations();

// Whether the fake render objects record their calls (Calls) and the instances
// they make (MadeInstances). On unless switched off, which tests rely on; a
// benchmark switches it off so that it times the instancer, not the records.
// The counts below are kept either way.
void SetRecording(bool on);
bool Recording();
// Render instances the fake render objects made since ResetRender, recorded or not.
int MadeInstanceCount();

// Runs fn on a new thread that is render thread threadIndex, and waits for it.
void RunOnRenderThread(int threadIndex, const std::function<void()>& fn);

// A host material that the renderer knows; counts its calls.
class FakeRenderMtl : public Mtl, public VUtils::VRenderMtl {
public:
    void* GetInterface(ULONG id) override;
    void shade(VUtils::VRayContext& rc, int flags) override;
    VUtils::BSDFSampler* newBSDF(const VUtils::VRayContext& rc, int flags) override;
    void deleteBSDF(const VUtils::VRayContext& rc, VUtils::BSDFSampler* bsdf) override;

    int shades = 0;
    int bsdfsMade = 0;
    int bsdfsReleased = 0;
    int lastFlags = 0;
};

}  // namespace RenderStandIn
