#pragma once
// Creates clsPicture objects; the library stays loaded while a factory lives or is locked.
#include "platform/com/Object.h"

namespace plugin {

class clsPictureFactory final : public com::Object<clsPictureFactory, com::IClassFactory> {
public:
    clsPictureFactory();

    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override;
    com::HRESULT LockServer(bool lock) override;

private:
    friend Object;
    ~clsPictureFactory();
};

} // namespace plugin
