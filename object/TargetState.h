// The target the samples stand on.
#pragma once

#include <vector>

#include "host_sdk.h"
#include "settings/TextureBlock.h"

namespace Cobblane {

struct TargetState {
    // Reference 1.
    INode* node = nullptr;
    // The target's triangle mesh at the time the reference was set.
    Mesh mesh;
    // The bitmap textures of the target's material that texture rules can
    // use, in sub-texmap order.
    std::vector<TextureSlot> textureSlots;
};

}  // namespace Cobblane
