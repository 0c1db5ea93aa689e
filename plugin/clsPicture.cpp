/*
 * Implements the creatable object. Each instance holds the live count up for its lifetime, and its
 * IDispatch members hand name lookup and calls to the shared type info. GetPicture loads this
 * thread's form, keeps the Image1 picture in m_Picture, unloads the form and gives the caller a
 * reference of its own, so the picture outlives both form and object. Info and Typ copy build
 * constants into newly allocated strings.
 */
#include "plugin/clsPicture.h"

#include "CurrencyBuild.h"
#include "platform/com/Variant.h"
#include "platform/runtime/RuntimeError.h"
#include "plugin/Module.h"
#include "plugin/frmMain.h"

#include <new>

namespace plugin {

namespace {

// Clears *out before anything can throw, so a failure never leaves an old pointer there; only
// bad_alloc becomes E_OUTOFMEMORY, and any other exception from text propagates.
template <class F> com::HRESULT returningText(com::BSTR* out, F&& text) {
    if (!out)
        return com::E_POINTER;
    *out = nullptr;
    try {
        *out = com::allocString(text());
        return com::S_OK;
    } catch (const std::bad_alloc&) {
        return com::E_OUTOFMEMORY;
    }
}

} // namespace

clsPicture::clsPicture() {
    lives().lock();
}

clsPicture::~clsPicture() {
    // Releases the held picture in the body, before the object's own count is given back, rather
    // than afterwards as member destruction would.
    m_Picture = nullptr;
    lives().unlock();
}

com::HRESULT clsPicture::GetTypeInfoCount(uint32_t* count) {
    if (!count)
        return com::E_POINTER;
    *count = 1;
    return com::S_OK;
}

com::HRESULT clsPicture::GetTypeInfo(uint32_t index, com::LCID, com::ITypeInfo** info) {
    if (!info)
        return com::E_POINTER;
    *info = nullptr;
    if (index != 0)
        return com::DISP_E_BADINDEX;
    com::Ptr<com::ITypeInfo> ti(typeInfo());
    *info = ti.detach();
    return com::S_OK;
}

com::HRESULT clsPicture::GetIDsOfNames(const com::IID&, const char16_t* const* names,
                                       uint32_t count, com::LCID, com::DISPID* ids) {
    return typeInfo()->GetIDsOfNames(names, count, ids);
}

com::HRESULT clsPicture::Invoke(com::DISPID member, const com::IID&, com::LCID, uint16_t flags,
                                com::DispParams* params, com::Variant* result,
                                com::ExcepInfo* excepInfo, uint32_t* argErr) {
    // The type info resolves the member and its arguments and calls back with the member's
    // description; any member not named GetPicture is treated as Info or Typ.
    auto call = [this](const com::MemberDesc& m, com::Variant* args, com::Variant* value) {
        if (m.name == u"GetPicture") {
            com::IPictureDisp* picture = nullptr;
            const com::HRESULT hr = GetPicture(args[0].int32Ref(), args[1].int32Ref(), &picture);
            // The reference GetPicture returned is adopted into the Variant as an IDispatch rather
            // than added to.
            if (com::succeeded(hr))
                *value = com::Variant::fromObject(
                    com::Ptr<com::IDispatch>::adopt(static_cast<com::IDispatch*>(picture)));
            return hr;
        }
        com::BSTR text = nullptr;
        const com::HRESULT hr = m.name == u"Info" ? Info(&text) : Typ(&text);
        if (com::succeeded(hr))
            *value = com::Variant::fromText(com::BString::adopt(text));
        return hr;
    };
    return typeInfo()->Invoke(call, member, flags, params, result, excepInfo, argErr);
}

com::HRESULT clsPicture::GetPicture(int32_t*, int32_t*, com::IPictureDisp** picture) {
    if (!picture)
        return com::E_POINTER;
    *picture = nullptr;
    try {
        frmMain& form = frmMain::instance();
        form.Load();
        // Taken before Unload destroys Image1; the form then drops its reference while m_Picture
        // keeps the picture.
        m_Picture = form.Image1->Picture;
        form.Unload();
        *picture = com::Ptr<com::IPictureDisp>(m_Picture).detach();
        return com::S_OK;
    } catch (const rt::RuntimeError& e) {
        com::setErrorInfo(e.description());
        return com::runtimeErrorResult(e.number());
    } catch (const std::bad_alloc&) {
        com::setErrorInfo(rt::describe(rt::err::OutOfMemory));
        return com::runtimeErrorResult(rt::err::OutOfMemory);
    }
}

com::HRESULT clsPicture::Info(com::BSTR* name) {
    return returningText(name, [] { return QString::fromUtf8(currency::displayName); });
}

com::HRESULT clsPicture::Typ(com::BSTR* tag) {
    return returningText(tag, [] { return QString::fromLatin1(currency::kindTag); });
}

} // namespace plugin
