/*
 * Copying a preset deep-copies every group and keeps null entries null.
 */
#include "settings/Preset.h"

namespace Cobblane {

Preset::Preset(const Preset& other)
    : name(other.name), convexHull(other.convexHull), multithread(other.multithread) {
    groups.reserve(other.groups.size());
    for (const auto& group : other.groups) {
        groups.push_back(group ? std::make_unique<Group>(*group) : nullptr);
    }
}

Preset& Preset::operator=(const Preset& other) {
    if (this != &other) {
        // The copy is built first, so if copying throws, *this is left unchanged.
        Preset copy(other);
        *this = std::move(copy);
    }
    return *this;
}

}  // namespace Cobblane
