#pragma once
// The object model as the program uses it: creating plug-in objects by programmatic identifier,
// calling them by member name, and the pictures they hand over.
//
//   com::Ptr<com::IDispatch> obj = com::CreateObject("Lorvex1.clsPicture");
//   QString name = com::CallByName(obj.get(), "Info").toText();
//   auto pic = com::pictureOf(com::CallByName(obj.get(), "GetPicture",
//                                             {com::Variant::fromInt16(1),
//                                             com::Variant::fromInt16(1)}));
#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/Module.h"
#include "platform/com/Picture.h"
#include "platform/com/Ptr.h"
#include "platform/com/Variant.h"

#include <QString>
#include <vector>

namespace com {

// Creates the registered class of progId from its in-process server library, loaded by the full
// path the registration names. Raises 429 saying which step failed: the identifier does not
// resolve, the library cannot be loaded, it lacks DllGetClassObject, or it refuses the class.
Ptr<IDispatch> CreateObject(const QString& progId);

// Calls a member by name with positional arguments (in their natural order). Raises 91 for no
// object, 438 for an unknown member, 13 for an argument the member cannot take, 449 for a
// missing required one, and a member's own failure as its number and description.
Variant CallByName(IDispatch* object, const QString& member, const std::vector<Variant>& args = {});

// The picture a value holds; raises 13 when it holds none.
Ptr<IPictureDisp> pictureOf(const Variant& value);

// Frees every library loaded by CreateObject whose DllCanUnloadNow allows it.
void FreeUnusedLibraries();

// Whether CreateObject holds the library at this full path loaded.
bool isLibraryLoaded(const QString& libraryPath);

} // namespace com
