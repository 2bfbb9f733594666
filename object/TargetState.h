// The target the samples stand on.
#pragma once

#include <string>
#include <vector>

#include "host_sdk.h"
#include "settings/TextureBlock.h"

namespace Cobblane {

// One scene source of model sets (a named selection set, a layer or a
// container) with its eligible model nodes, in the scene's order.
struct SceneSource {
    std::wstring name;
    std::vector<INode*> nodes;
};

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
