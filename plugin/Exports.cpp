// The library's four exports: self-registration and the class factory. The registration exports
// also run as the start routine of a bare thread, with no argument and nothing set up.
#include "platform/com/Ptr.h"
#include "platform/com/Registry.h"
#include "plugin/Module.h"
#include "plugin/clsPictureFactory.h"
#include "resources/plugin.h"

#include <new>

#define LORVEX_EXPORT extern "C" __attribute__((visibility("default")))

using com::HRESULT;

LORVEX_EXPORT HRESULT DllRegisterServer() {
    try {
        return com::registerModule(res::plugin(),
                                   reinterpret_cast<const void*>(&DllRegisterServer));
    } catch (...) {
        return com::E_FAIL;
    }
}

LORVEX_EXPORT HRESULT DllUnregisterServer() {
    try {
        return com::unregisterModule(res::plugin());
    } catch (...) {
        return com::E_FAIL;
    }
}

LORVEX_EXPORT HRESULT DllGetClassObject(const com::CLSID& clsid, const com::IID& iid,
                                        void** object) {
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    const com::TypeLib* lib = plugin::typeLib();
    const com::CoClassDesc* cls = lib ? lib->coclass(u"clsPicture") : nullptr;
    if (!cls || !plugin::typeInfo() || clsid != cls->clsid)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    auto* created = new (std::nothrow) plugin::clsPictureFactory;
    if (!created)
        return com::E_OUTOFMEMORY;
    auto factory = com::Ptr<com::IClassFactory>::adopt(created);
    return factory->QueryInterface(iid, object);
}

LORVEX_EXPORT HRESULT DllCanUnloadNow() {
    return plugin::lives().count() == 0 ? com::S_OK : com::S_FALSE;
}
