// A texture the engine samples on the target: probability mask, scale or
// spacing. Implementations must allow concurrent calls to ValueAt.
#pragma once

#include <cstdint>

namespace DistributionLibrary {

class ITextureSource {
public:
    virtual ~ITextureSource() = default;
    // The value at (1 - u - v) * c0 + u * c1 + v * c2 of mesh triangle
    // `triangle`'s corners; expected in [0, 1].
    virtual float ValueAt(int32_t triangle, float u, float v) = 0;
    // Kept for the interface's third slot; the engine never calls it.
    virtual int32_t Reserved() { return 0; }
};

}  // namespace DistributionLibrary
