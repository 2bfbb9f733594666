// The placement the instancer installs on the render core while it creates a
// frame's sub instances: one slot per render thread, so that each thread
// creating instances reads the placement it wrote.
#pragma once

#include <vector>

#include "render_sdk.h"

namespace Cobblane {

class VRayInstancerParentTM : public VUtils::VRenderParentTransform2 {
public:
    // Sizes the table to one slot per render thread (one at least), every slot
    // the identity and static; keeps the core's thread-index provider.
    void Reset(int threadCount, VUtils::ThreadIndexProvider* provider);
    // Writes the slot of threadIndex: kind moving when moving is set, else static.
    void SetTransform(const VUtils::Transform& open, const VUtils::Transform& close, int moving,
                      int threadIndex);

    // From the slot of the calling thread: open x (1 - f) + close x f.
    VUtils::Transform getTransform(float f) override;
    int getKind() override;
    int getFlags() override { return flag_; }
    PluginBase* getPlugin() override { return nullptr; }

private:
    struct Slot {
        VUtils::Transform open = VUtils::Transform::identity();
        VUtils::Transform close = VUtils::Transform::identity();
        int kind = kindStatic;
    };
    // The slot of a thread index; -1, an index past the table and an empty
    // table's queries all go to slot 0.
    Slot* SlotOf(int threadIndex);
    Slot* CallerSlot();

    std::vector<Slot> slots_;
    VUtils::ThreadIndexProvider* provider_ = nullptr;
    int flag_ = 0;
};

}  // namespace Cobblane
