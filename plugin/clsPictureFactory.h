#pragma once
// Creates clsPicture objects; the library stays loaded while a factory lives or is locked.
#include "platform/com/Unknown.h"

#include <atomic>

namespace plugin {

class clsPictureFactory final : public com::IClassFactory {
public:
    clsPictureFactory();

    com::HRESULT QueryInterface(const com::IID& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override;
    com::HRESULT LockServer(bool lock) override;

private:
    ~clsPictureFactory() override;

    std::atomic<uint32_t> m_refs{1};
};

} // namespace plugin
