// Integer points of screen and device space.
#pragma once

class IPoint2 {
public:
    int x = 0, y = 0;
    IPoint2() = default;
    IPoint2(int x_, int y_) : x(x_), y(y_) {}
    bool operator==(const IPoint2& b) const { return x == b.x && y == b.y; }
};

// Device coordinates with a depth.
class IPoint3 {
public:
    int x = 0, y = 0, z = 0;
    IPoint3() = default;
    IPoint3(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const IPoint3& b) const { return x == b.x && y == b.y && z == b.z; }
};
