/*
 * Gives vector length and normalization; a zero vector is returned unchanged, not divided by zero.
 */
#include "render/transform.h"

#include <cmath>

namespace VUtils {

float Vector::length() const { return std::sqrt(x * x + y * y + z * z); }

Vector normalize(const Vector& v) {
    const float len = v.length();
    return len == 0.0f ? v : v * (1.0f / len);
}

}  // namespace VUtils
