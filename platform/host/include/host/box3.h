// Axis-aligned box in floats.
#pragma once

#include <algorithm>

#include "host/point3.h"

class Box3 {
public:
    Point3 pmin;
    Point3 pmax;

    // An empty box: minimum above maximum, so that the first point sets both.
    Box3() { Init(); }
    Box3(const Point3& lo, const Point3& hi) : pmin(lo), pmax(hi) {}

    // Sentinels of plus and minus 1e30: the box reads as empty, and the first point added sets
    // both corners to itself.
    void Init() {
        pmin = Point3(1e30f, 1e30f, 1e30f);
        pmax = Point3(-1e30f, -1e30f, -1e30f);
    }
    // Empty as soon as any one axis is inverted.
    bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
    Box3& operator+=(const Point3& p) {
        pmin = Point3(std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z));
        pmax = Point3(std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z));
        return *this;
    }
    Point3 Center() const { return (pmin + pmax) * 0.5f; }
    // Bounds are inclusive, so a box of one point contains that point; an initialised empty box
    // contains nothing.
    bool Contains(const Point3& p) const {
        return p.x >= pmin.x && p.x <= pmax.x && p.y >= pmin.y && p.y <= pmax.y && p.z >= pmin.z &&
               p.z <= pmax.z;
    }
};
