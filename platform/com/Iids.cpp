// Interface identifiers of the standard interfaces.
#include "platform/com/Dispatch.h"
#include "platform/com/Picture.h"
#include "platform/com/TypeLib.h"
#include "platform/com/Unknown.h"

namespace com {

namespace {
// data1 varies, data2 and data3 are zero, and data4 is the fixed eight-byte tail these standard
// interfaces share.
constexpr GUID standardIid(uint32_t data1) {
    return GUID{data1, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}
constexpr GUID kIUnknown = standardIid(0x00000000);
constexpr GUID kIClassFactory = standardIid(0x00000001);
constexpr GUID kIDispatch = standardIid(0x00020400);
constexpr GUID kITypeInfo = standardIid(0x00020401);
// Does not follow that pattern, so every field is written out.
constexpr GUID kIPictureDisp{
    0x7BF80981, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
} // namespace

// Returns a reference to a namespace-scope constant, so it stays valid for the whole run.
const IID& IUnknown::iid() {
    return kIUnknown;
}
const IID& IClassFactory::iid() {
    return kIClassFactory;
}
const IID& IDispatch::iid() {
    return kIDispatch;
}
const IID& ITypeInfo::iid() {
    return kITypeInfo;
}
const IID& IPictureDisp::iid() {
    return kIPictureDisp;
}

} // namespace com
