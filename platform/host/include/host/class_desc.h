// Class descriptors: how the host learns of a plug-in class and creates its objects.
#pragma once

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

// The descriptor of classes that may own parameter blocks; they keep none here.
class ClassDesc2 : public ClassDesc {
public:
    virtual int NumParamBlockDescs() { return 0; }
};
