// Fixed-width basic types, identifiers and codes of the host.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "win/types.h"

using TimeValue = int32_t;
constexpr TimeValue TIME_NegInfinity = INT32_MIN;
constexpr TimeValue TIME_PosInfinity = INT32_MAX;

using MCHAR = wchar_t;
using MSTR = std::wstring;

// A class's identity: two 32-bit words, unique per plug-in class.
class Class_ID {
public:
    Class_ID() = default;
    Class_ID(ULONG a, ULONG b) : a_(a), b_(b) {}
    ULONG PartA() const { return a_; }
    ULONG PartB() const { return b_; }
    bool operator==(const Class_ID& o) const { return a_ == o.a_ && b_ == o.b_; }
    bool operator!=(const Class_ID& o) const { return !(*this == o); }
    bool operator<(const Class_ID& o) const { return a_ < o.a_ || (a_ == o.a_ && b_ < o.b_); }

private:
    ULONG a_ = 0xFFFFFFFF;
    ULONG b_ = 0xFFFFFFFF;
};

// Super class: the family of a class (geometric object, material, ...).
using SClass_ID = ULONG;
constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
constexpr SClass_ID LIGHT_CLASS_ID = 0x30;
constexpr SClass_ID SHAPE_CLASS_ID = 0x40;
constexpr SClass_ID LAYER_CLASS_ID = 0x10f0;
constexpr SClass_ID MATERIAL_CLASS_ID = 0xc00;
constexpr SClass_ID BASENODE_CLASS_ID = 0x0001;

constexpr ULONG TRIOBJ_CLASS_ID = 9;
inline Class_ID triObjectClassID() { return Class_ID(TRIOBJ_CLASS_ID, 0); }
constexpr ULONG MULTI_CLASS_ID = 0x200;

// An interface's identity, the same shape as a class ID.
class Interface_ID {
public:
    Interface_ID() = default;
    Interface_ID(ULONG a, ULONG b) : a_(a), b_(b) {}
    ULONG PartA() const { return a_; }
    ULONG PartB() const { return b_; }
    bool operator==(const Interface_ID& o) const { return a_ == o.a_ && b_ == o.b_; }
    bool operator!=(const Interface_ID& o) const { return !(*this == o); }
    bool operator<(const Interface_ID& o) const { return a_ < o.a_ || (a_ == o.a_ && b_ < o.b_); }

private:
    ULONG a_ = 0;
    ULONG b_ = 0;
};

// Reference messages and results.
using RefMessage = unsigned int;
// Wide enough to carry a pointer: some messages pass an address for the answer.
using PartID = uintptr_t;
constexpr PartID PART_ALL = 0xFFFFFFFF;
constexpr RefMessage REFMSG_TARGET_DELETED = 0x20;
constexpr RefMessage REFMSG_CHANGE = 0x50;
constexpr RefMessage REFMSG_NODE_NAMECHANGE = 0xF7;
constexpr RefMessage REFMSG_NODE_WIRECOLOR_CHANGED = 0x210;
// Sent by an object to find a node that shows it: partID holds the address of
// a ULONG into which the first node writes its handle.
constexpr RefMessage REFMSG_GET_NODE_HANDLE = 0x220;

enum RefResult { REF_FAIL = 0, REF_SUCCEED = 1, REF_DONTCARE = 2, REF_STOP = 3, REF_INVALID = 4 };

// Result of scene-file reads and writes.
enum IOResult { IO_OK = 0, IO_END = 1, IO_ERROR = 2 };
