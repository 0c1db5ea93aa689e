#pragma once
// Late binding: members found by name (GetIDsOfNames) and called by member identifier (Invoke).
#include "platform/com/BString.h"
#include "platform/com/Unknown.h"

#include <cstdint>

namespace com {

class Variant;
struct ITypeInfo;

using DISPID = int32_t;
using LCID = uint32_t;

constexpr DISPID DISPID_UNKNOWN = -1;

enum DispatchFlag : uint16_t {
    DispatchMethod = 0x1,
    DispatchPropertyGet = 0x2,
    DispatchPropertyPut = 0x4,
};

// Arguments of one call; positional ones stand in reverse order (the last argument first).
struct DispParams {
    Variant* args = nullptr;
    const DISPID* namedArgs = nullptr;
    uint32_t argCount = 0;
    uint32_t namedArgCount = 0;
};

// What a member that failed with DISP_E_EXCEPTION reports: its result code and description.
struct ExcepInfo {
    uint16_t code = 0;
    BString source;
    BString description;
    HRESULT scode = S_OK;
};

struct IDispatch : IUnknown {
    static const IID& iid();

    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(const IID& riid, const char16_t* const* names, uint32_t count,
                                  LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, const IID& riid, LCID lcid, uint16_t flags,
                           DispParams* params, Variant* result, ExcepInfo* excepInfo,
                           uint32_t* argErr) = 0;

protected:
    ~IDispatch() = default;
};

} // namespace com
