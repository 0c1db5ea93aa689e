#include "plugin/clsPictureFactory.h"

#include "platform/com/Ptr.h"
#include "plugin/Module.h"
#include "plugin/clsPicture.h"

#include <new>

namespace plugin {

clsPictureFactory::clsPictureFactory() {
    lives().lock();
}

clsPictureFactory::~clsPictureFactory() {
    lives().unlock();
}

com::HRESULT clsPictureFactory::QueryInterface(const com::IID& iid, void** object) {
    if (!object)
        return com::E_POINTER;
    if (iid == com::IUnknown::iid() || iid == com::IClassFactory::iid()) {
        *object = static_cast<com::IClassFactory*>(this);
        AddRef();
        return com::S_OK;
    }
    *object = nullptr;
    return com::E_NOINTERFACE;
}

uint32_t clsPictureFactory::AddRef() {
    return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t clsPictureFactory::Release() {
    const uint32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

com::HRESULT clsPictureFactory::CreateInstance(com::IUnknown* outer, const com::IID& iid,
                                               void** object) {
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    if (outer)
        return com::CLASS_E_NOAGGREGATION;
    auto* created = new (std::nothrow) clsPicture;
    if (!created)
        return com::E_OUTOFMEMORY;
    auto instance = com::Ptr<_clsPicture>::adopt(created);
    return instance->QueryInterface(iid, object);
}

com::HRESULT clsPictureFactory::LockServer(bool lock) {
    if (lock)
        lives().lock();
    else
        lives().unlock();
    return com::S_OK;
}

} // namespace plugin
