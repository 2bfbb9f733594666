// The render core as plug-ins see it: its render threads, its current view and
// the extensions installed on it for the length of a call.
#pragma once

#include <cstdint>
#include <vector>

#include "render/transform.h"

class PluginBase;

namespace VUtils {

// Answers the calling thread's render-thread index, -1 off the render threads.
class ThreadIndexProvider {
public:
    virtual ~ThreadIndexProvider();
    virtual int getThreadIndex() = 0;
};

// Something installed on the core under a 64-bit extension ID.
class ExtensionInterface {
public:
    virtual ~ExtensionInterface();
    virtual uint64_t getExtensionID() = 0;
    virtual const char* getExtensionName() = 0;
    // Another interface of the extension by number; null when not offered.
    virtual void* queryInterface(uint32_t /*id*/) { return nullptr; }
    // The plug-in the extension belongs to; null when none.
    virtual PluginBase* getPlugin() { return nullptr; }
};

constexpr uint64_t EXT_VRENDER_PARENT_TRANSFORM2 = 0x2016020123ULL;

// Placement of render instances created while it is installed: the
// instance's own transform is taken relative to it.
class VRenderParentTransform2 : public ExtensionInterface {
public:
    enum Kind { kindStatic = 1, kindMoving = 2 };

    ~VRenderParentTransform2() override;

    uint64_t getExtensionID() override { return EXT_VRENDER_PARENT_TRANSFORM2; }
    const char* getExtensionName() override { return "VRENDER_PARENT_TRANSFORM2_EXT"; }
    // The placement at shutter time f (0 open, 1 close), as twelve floats.
    virtual Transform getTransform(float f) = 0;
    virtual int getKind() = 0;
    // Number of further placements per instance; none by default.
    virtual int getExtraTransformCount() { return 0; }
    virtual int getFlags() = 0;
};

// The transform that undoes tm; a singular one yields the identity.
TraceTransform Inverse(const TraceTransform& tm);

// World to camera and back, with double-precision offsets.
struct ViewParams {
    TraceTransform worldToCam = TraceTransform::identity();
    TraceTransform camToWorld = TraceTransform::identity();
};

class VRayCore {
public:
    // threadCount render threads; the view starts at the identity.
    explicit VRayCore(int threadCount);
    VRayCore(const VRayCore&) = delete;
    VRayCore& operator=(const VRayCore&) = delete;

    int getNumThreads() const { return threadCount_; }
    ThreadIndexProvider* getThreadIndexProvider();
    const ViewParams& getViewParams() const { return view_; }
    // Sets world-to-camera; camera-to-world becomes its inverse.
    void setView(const TraceTransform& worldToCam);

    // False, installing nothing, for null or an extension already installed.
    bool addExtension(ExtensionInterface* ext);
    // False when ext is not installed.
    bool removeExtension(ExtensionInterface* ext);
    // The most recently installed extension of that ID; null when none.
    ExtensionInterface* getExtension(uint64_t id);
    int numExtensions() const { return static_cast<int>(extensions_.size()); }

private:
    int threadCount_;
    ViewParams view_;
    std::vector<ExtensionInterface*> extensions_;
};

}  // namespace VUtils
