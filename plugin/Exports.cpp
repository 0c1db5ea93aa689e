// The library's four exports (declared in ServerExports.h): self-registration and the class
// factory. The registration exports run in the registration helper's process, called by name with
// nothing set up.
#include "platform/com/Ptr.h"
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "plugin/Module.h"
#include "plugin/clsPictureFactory.h"
#include "resources/plugin.h"

#include <new>

using com::HRESULT;

HRESULT DllRegisterServer() {
    try {
        return com::registerModule(res::plugin(),
                                   reinterpret_cast<const void*>(&DllRegisterServer));
    } catch (...) {
        return com::E_FAIL;
    }
}

HRESULT DllUnregisterServer() {
    try {
        return com::unregisterModule(res::plugin());
    } catch (...) {
        return com::E_FAIL;
    }
}

HRESULT DllGetClassObject(const com::CLSID& clsid, const com::IID& iid, void** object) {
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

HRESULT DllCanUnloadNow() {
    return plugin::lives().count() == 0 ? com::S_OK : com::S_FALSE;
}
