// A texture rule of a group: which texture of the target's material it reads,
// and whether it is on and inverted.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Cobblane {

struct TextureSlot {
    // Index of the bitmap among the sub-texmaps of the target's material; -1
    // for none.
    int32_t id = -1;
    std::wstring name;

    TextureSlot() = default;
    TextureSlot(int32_t id_, std::wstring name_) : id(id_), name(std::move(name_)) {}
};

struct TextureBlock {
    bool use = false;
    bool invert = false;
    TextureSlot slot;
};

}  // namespace Cobblane
