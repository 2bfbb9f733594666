/*
 * Lets a ClassDesc2 keep a non-owning list of its parameter block descriptors, which register
 * themselves when they are constructed. MakeAutoParamBlocks uses that list to build a block for
 * each auto-construct descriptor in the owner's reference slot. The Begin/EndEditParams pair
 * tracks which object is being edited.
 */
#include "host/param_block_desc.h"

#include "host/class_desc.h"
#include "host/remap_dir.h"

ParamBlockDesc2::ParamBlockDesc2(BlockID id, const MCHAR* internalName, ClassDesc2* owner,
                                 int flags_, int ref_)
    : ID(id), int_name(internalName ? internalName : L""), cd(owner), flags(flags_), ref(ref_) {
    // A descriptor built with an owner joins its list in construction order.
    if (cd) cd->AddParamBlockDesc(this);
}

ParamBlockDesc2* ClassDesc2::GetParamBlockDesc(int i) const {
    // An index out of range gives null.
    if (i < 0 || i >= NumParamBlockDescs()) return nullptr;
    return pbDescs_[static_cast<size_t>(i)];
}

ParamBlockDesc2* ClassDesc2::GetParamBlockDescByID(BlockID id) const {
    // With repeated IDs, the first registered descriptor wins.
    for (ParamBlockDesc2* desc : pbDescs_)
        if (desc->ID == id) return desc;
    return nullptr;
}

void ClassDesc2::AddParamBlockDesc(ParamBlockDesc2* desc) {
    if (desc) pbDescs_.push_back(desc);
}

void ClassDesc2::MakeAutoParamBlocks(ReferenceMaker* owner) {
    if (!owner) return;
    for (ParamBlockDesc2* desc : pbDescs_)
        if (desc->flags & P_AUTO_CONSTRUCT) {
            auto* block = new IParamBlock2(desc);
            // Goes through ReplaceReference so that a block the slot takes gains the owner as its
            // dependent.
            owner->ReplaceReference(desc->ref, block);
            // A slot that did not take the block leaves it to no one.
            if (!block->HasDependents()) block->DeleteThis();
        }
}

void ClassDesc2::BeginEditParams(IObjParam*, ReferenceMaker* obj, ULONG, Animatable*) {
    edited_ = obj;
}

void ClassDesc2::EndEditParams(IObjParam*, ReferenceMaker* obj, ULONG, Animatable*) {
    // Ending the edit of another object leaves the current one in place.
    if (edited_ == obj) edited_ = nullptr;
}

ReferenceTarget* IParamBlock2::Clone(RemapDir& remap) {
    auto* clone = new IParamBlock2(desc_);
    // The clone shares the descriptor and records itself in remap.
    BaseClone(this, clone, remap);
    return clone;
}
