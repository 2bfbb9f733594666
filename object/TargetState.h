// The target the samples stand on.
#pragma once

#include "host_sdk.h"

namespace Cobblane {

struct TargetState {
    // Reference 1.
    INode* node = nullptr;
    // The target's triangle mesh at the time the reference was set.
    Mesh mesh;
};

}  // namespace Cobblane
