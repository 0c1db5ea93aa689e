#pragma once
// What the library holds once: its live count, its type library and the type info of
// _clsPicture.
#include "platform/com/Module.h"
#include "platform/com/Ptr.h"
#include "platform/com/TypeLib.h"

namespace plugin {

com::LiveCounter& lives();
// Null when the embedded type library is missing or damaged.
const com::TypeLib* typeLib();
com::ITypeInfo* typeInfo();

} // namespace plugin
