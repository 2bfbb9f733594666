// What crosses from the scatter object to the render-time instancer. Both
// modules compile this header and never link each other: the scatter object
// finds the interface on the instancer's object by a run-time type cast, which
// matches the class by its name, so the class stays outside any namespace and
// the byte layout below is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_sdk.h"

// The instancer's scene object: geometric object, never offered to users.
inline Class_ID GLIMWELL_CLASS_ID() { return Class_ID(0x96050a0b, 0x23e6ed2c); }

// One copy to render: little-endian, 4-byte aligned, no padding. Bytes 4 to 55
// are exactly a host Matrix3; the receiver reads the twelve floats and never
// the flags word.
struct InstanceRecord {
    int32_t modelIndex;  // into the vector given to SetModelNodes
    Matrix3 transform;   // model space to world
};

static_assert(sizeof(float) == 4 && sizeof(uint32_t) == 4, "the record's words are 32 bits");
static_assert(sizeof(Matrix3) == 52, "Matrix3 is twelve floats and a flags word");
static_assert(offsetof(Matrix3, m) == 0 && offsetof(Matrix3, flags) == 48,
              "Matrix3 keeps its rows first, then its flags");
static_assert(sizeof(InstanceRecord) == 56 && alignof(InstanceRecord) == 4,
              "InstanceRecord is 56 bytes, 4-byte aligned");
static_assert(offsetof(InstanceRecord, modelIndex) == 0 && offsetof(InstanceRecord, transform) == 4,
              "InstanceRecord is the model index, then the transform");

// Implemented by the instancer's object. The callee copies the vectors it is
// given and never grows, shrinks or frees them, except a vector of instances
// handed over to keep (the third slot, after the two that read); results are
// true.
class CommonRenderInterface {
public:
    virtual bool SetModelNodes(const std::vector<INode*>& nodes) = 0;
    virtual bool SetInstances(const std::vector<InstanceRecord>& instances) = 0;
    // Takes the records over instead of copying them: a million copies are
    // tens of megabytes. An instancer that cannot keep them copies them.
    virtual bool SetInstances(std::vector<InstanceRecord>&& instances) {
        return SetInstances(static_cast<const std::vector<InstanceRecord>&>(instances));
    }

protected:
    // Objects are deleted through their own classes, never through this interface.
    ~CommonRenderInterface() = default;
};
