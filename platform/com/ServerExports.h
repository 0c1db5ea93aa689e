#pragma once
// The four functions an in-process server library exports under these names: the plug-ins define
// them, and the registration helper, the object model and the tests find them by name and call
// them through these types. No Qt: the registration helper links none.
#include "platform/com/HResult.h"

#include <dlfcn.h>

namespace com {
struct GUID;
}

extern "C" {
// Writes the library's registration from its type library; removes it again.
__attribute__((visibility("default"))) com::HRESULT DllRegisterServer();
__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer();
// The class factory of class clsid, as interface iid.
__attribute__((visibility("default"))) com::HRESULT
DllGetClassObject(const com::GUID& clsid, const com::GUID& iid, void** object);
// S_OK when none of the library's objects, pictures and factory locks is left, else S_FALSE.
__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow();
}

namespace com {

using RegisterServerFn = decltype(&DllRegisterServer); // also DllUnregisterServer
using GetClassObjectFn = decltype(&DllGetClassObject);
using CanUnloadNowFn = decltype(&DllCanUnloadNow);

// The export `name` of a loaded library as a function of type Fn; null when it lacks it.
template <class Fn> Fn serverExport(void* library, const char* name) {
    return reinterpret_cast<Fn>(::dlsym(library, name));
}

} // namespace com
