#pragma once
// The default interface of clsPicture: dual, so its members are reached both directly and by
// name through IDispatch. Every member returns a result code; the value comes in the last
// parameter.
#include "platform/com/BString.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Picture.h"

#include <cstdint>

namespace plugin {

struct _clsPicture : com::IDispatch {
    // This build's identifier, from its type library.
    static const com::IID& iid();

    // x and y are optional (null when omitted) and never read or written.
    virtual com::HRESULT GetPicture(int32_t* x, int32_t* y, com::IPictureDisp** picture) = 0;
    virtual com::HRESULT Info(com::BSTR* name) = 0;
    virtual com::HRESULT Typ(com::BSTR* tag) = 0;

protected:
    ~_clsPicture() = default;
};

} // namespace plugin
