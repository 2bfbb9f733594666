// Interfaces that host objects offer by interface ID.
#pragma once

#include "host/heap.h"
#include "host/types.h"

class BaseInterface;

// Anything that can be asked for an interface by ID.
class InterfaceServer : public MaxHeapOperators {
public:
    virtual ~InterfaceServer() = default;
    virtual BaseInterface* GetInterface(Interface_ID) { return nullptr; }
};

class BaseInterface : public InterfaceServer {
public:
    enum LifetimeType { noRelease, immediateRelease, wantsRelease, serverControlled };

    BaseInterface* GetInterface(Interface_ID id) override { return id == GetID() ? this : nullptr; }
    virtual Interface_ID GetID() { return Interface_ID(0, 0); }
    virtual LifetimeType LifetimeControl() { return noRelease; }
    virtual bool RegisterNotifyCallback(void* /*callback*/) { return false; }
    virtual void UnRegisterNotifyCallback(void* /*callback*/) {}
    virtual BaseInterface* AcquireInterface() { return this; }
    virtual void ReleaseInterface() {}
    virtual void DeleteInterface() {}
    virtual BaseInterface* CloneInterface(void* /*remapDir*/ = nullptr) { return nullptr; }
};
