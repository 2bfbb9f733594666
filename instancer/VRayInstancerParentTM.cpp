/*
 * Holds one open/close transform pair per render thread for the render core's parent-transform
 * interface. Reset sizes the slot table and stores the thread-index provider. SetTransform writes
 * the slot of a given thread. The overridden getTransform and getKind read the slot of whichever
 * thread the provider reports, so each thread sees only what it wrote. Reset has to run before
 * SetTransform, or there is no slot to write.
 */
#include "instancer/VRayInstancerParentTM.h"

#include <algorithm>

namespace Cobblane {

namespace {

// Blends each component linearly: f = 0 gives a and f = 1 gives b; with a.x = 0, b.x = 4 and f =
// 0.25 the result x is 1.
VUtils::Vector Blend(const VUtils::Vector& a, const VUtils::Vector& b, float f) {
    return {a.x * (1.0f - f) + b.x * f, a.y * (1.0f - f) + b.y * f, a.z * (1.0f - f) + b.z * f};
}

}  // namespace

void VRayInstancerParentTM::Reset(int threadCount, VUtils::ThreadIndexProvider* provider) {
    // assign replaces every slot with a default one, which drops the placements of an earlier
    // frame; a threadCount of 0 or below still yields one slot.
    slots_.assign(static_cast<size_t>(std::max(1, threadCount)), Slot());
    provider_ = provider;
    flag_ = 0;
}

void VRayInstancerParentTM::SetTransform(const VUtils::Transform& open,
                                         const VUtils::Transform& close, int moving,
                                         int threadIndex) {
    Slot* slot = SlotOf(threadIndex);
    if (!slot) return;
    slot->open = open;
    slot->close = close;
    slot->kind = moving ? kindMoving : kindStatic;
}

VUtils::Transform VRayInstancerParentTM::getTransform(float f) {
    const Slot* slot = CallerSlot();
    // Only an empty table, before any Reset, gets here.
    if (!slot) return VUtils::Transform::identity();
    VUtils::Transform out;
    // The three rows and the offset are blended as plain vectors, one component at a time.
    for (int i = 0; i < 3; ++i) out.m.f[i] = Blend(slot->open.m.f[i], slot->close.m.f[i], f);
    out.offs = Blend(slot->open.offs, slot->close.offs, f);
    return out;
}

int VRayInstancerParentTM::getKind() {
    const Slot* slot = CallerSlot();
    return slot ? slot->kind : kindStatic;
}

VRayInstancerParentTM::Slot* VRayInstancerParentTM::SlotOf(int threadIndex) {
    if (slots_.empty()) return nullptr;
    if (threadIndex < 0 || static_cast<size_t>(threadIndex) >= slots_.size()) return &slots_[0];
    return &slots_[static_cast<size_t>(threadIndex)];
}

VRayInstancerParentTM::Slot* VRayInstancerParentTM::CallerSlot() {
    // Without a provider the index is -1, which SlotOf sends to slot 0.
    return SlotOf(provider_ ? provider_->getThreadIndex() : -1);
}

}  // namespace Cobblane
