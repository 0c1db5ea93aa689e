/*
 * Each factory holds the live count up while it exists, and LockServer adds or gives back one
 * more, so DllCanUnloadNow answers S_FALSE until both are gone.
 */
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

com::HRESULT clsPictureFactory::CreateInstance(com::IUnknown* outer, const com::IID& iid,
                                               void** object) {
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    // Aggregation is refused: a non-null outer fails before anything is allocated.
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
