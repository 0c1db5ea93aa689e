/*
 * Declares the object behind _clsPicture together with its IDispatch members. The destructor is
 * private and only the com::Object base is a friend, so callers can neither delete an instance nor
 * create one on the stack; instances end through that base. m_Picture keeps the last picture from
 * GetPicture until the next call or until destruction.
 */
#pragma once
// The currency's one creatable class: hands over the sheet picture, the display name and the
// kind tag.
#include "platform/com/Object.h"
#include "platform/com/Ptr.h"
#include "plugin/_clsPicture.h"

namespace plugin {

class clsPicture final : public com::Object<clsPicture, _clsPicture, com::IDispatch> {
public:
    clsPicture();

    com::HRESULT GetTypeInfoCount(uint32_t* count) override;
    com::HRESULT GetTypeInfo(uint32_t index, com::LCID lcid, com::ITypeInfo** info) override;
    com::HRESULT GetIDsOfNames(const com::IID& riid, const char16_t* const* names, uint32_t count,
                               com::LCID lcid, com::DISPID* ids) override;
    com::HRESULT Invoke(com::DISPID member, const com::IID& riid, com::LCID lcid, uint16_t flags,
                        com::DispParams* params, com::Variant* result, com::ExcepInfo* excepInfo,
                        uint32_t* argErr) override;

    com::HRESULT GetPicture(int32_t* x, int32_t* y, com::IPictureDisp** picture) override;
    com::HRESULT Info(com::BSTR* name) override;
    com::HRESULT Typ(com::BSTR* tag) override;

private:
    friend Object;
    ~clsPicture();

    com::Ptr<com::IPictureDisp> m_Picture;
};

} // namespace plugin
