#pragma once
// The root interface of every object: reference counting and interface discovery.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <cstdint>

namespace com {

struct IUnknown {
    static const IID& iid();

    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Not virtual: the three members above are the first slots of every interface's table, and
    // the interface's own members follow them. Protected in every interface, so nothing deletes
    // an object through one: objects delete themselves at their last Release (see com::Object).
    ~IUnknown() = default;
};

// Creates the objects of one class; a lock keeps the serving library loaded.
struct IClassFactory : IUnknown {
    static const IID& iid();

    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The identifier of an interface type, as its static iid() gives it.
template <class T> const IID& iidOf() {
    return T::iid();
}

} // namespace com
