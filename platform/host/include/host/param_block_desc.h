// Parameter-block descriptions: a class descriptor lists the blocks its
// objects own; the blocks it marks for automatic construction are made for
// each new object by the descriptor's MakeAutoParamBlocks.
#pragma once

#include "host/reference.h"
#include "host/types.h"

class ClassDesc2;

using BlockID = short;

// Flags of a description.
constexpr int P_AUTO_CONSTRUCT = 0x0001;  // made for every new object, into reference ref

class ParamBlockDesc2 {
public:
    // Registers itself with its class descriptor when it has one.
    ParamBlockDesc2(BlockID id, const MCHAR* internalName, ClassDesc2* owner, int flags, int ref);
    ParamBlockDesc2(const ParamBlockDesc2&) = delete;
    ParamBlockDesc2& operator=(const ParamBlockDesc2&) = delete;

    BlockID ID;
    MSTR int_name;
    ClassDesc2* cd;
    int flags;
    int ref;  // the owner's reference slot of an automatically made block
};

// A block of parameters made from its description. It holds no parameter
// values here: the objects that own blocks keep their values themselves.
class IParamBlock2 : public ReferenceTarget {
public:
    explicit IParamBlock2(ParamBlockDesc2* desc) : desc_(desc) {}
    BlockID ID() const { return desc_->ID; }
    ParamBlockDesc2* GetDesc() const { return desc_; }
    Class_ID ClassID() override { return Class_ID(0x82f, 0); }
    // A new block of the same description.
    ReferenceTarget* Clone(RemapDir& remap) override;

private:
    ParamBlockDesc2* desc_;
};
