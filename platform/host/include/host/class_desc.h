// Class descriptors: how the host learns of a plug-in class and creates its objects.
#pragma once

#include <vector>

#include "host/heap.h"
#include "host/types.h"

class ClassDesc : public MaxHeapOperators {
public:
    virtual ~ClassDesc() = default;
    virtual int IsPublic() = 0;
    // A new object, as an Animatable*; loading is set when it is about to be
    // read from a scene file.
    virtual void* Create(BOOL loading = FALSE) = 0;
    virtual const MCHAR* ClassName() = 0;
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
    virtual const MCHAR* Category() = 0;
    virtual const MCHAR* InternalName() { return nullptr; }
    virtual HINSTANCE HInstance() { return nullptr; }
};

class ParamBlockDesc2;
class IObjParam;
class Animatable;
class ReferenceMaker;
using BlockID = short;

// The descriptor of classes that may own parameter blocks (param_block_desc.h).
class ClassDesc2 : public ClassDesc {
public:
    int NumParamBlockDescs() const { return static_cast<int>(pbDescs_.size()); }
    // Null for an index out of range, or an ID no description has.
    ParamBlockDesc2* GetParamBlockDesc(int i) const;
    ParamBlockDesc2* GetParamBlockDescByID(BlockID id) const;
    // Called by each description as it is made.
    void AddParamBlockDesc(ParamBlockDesc2* desc);

    // Makes a block for every description marked for automatic construction
    // and puts it into the owner's reference slot that the description names.
    void MakeAutoParamBlocks(ReferenceMaker* owner);

    // The class's part of an object's edit in the command panel: the
    // descriptor keeps the object edited from the begin to the matching end.
    virtual void BeginEditParams(IObjParam* ip, ReferenceMaker* obj, ULONG flags, Animatable* prev);
    virtual void EndEditParams(IObjParam* ip, ReferenceMaker* obj, ULONG flags, Animatable* next);
    // The object between the begin and the end of its edit; null outside one.
    ReferenceMaker* EditedObject() const { return edited_; }

private:
    std::vector<ParamBlockDesc2*> pbDescs_;
    ReferenceMaker* edited_ = nullptr;
};
