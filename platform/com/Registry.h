#pragma once
// The registration store and self-registration of in-process servers.
//
// The store is one file per user, shared by all the user's processes: com-registry in the user's
// private folder (sys::privateFolder, none: nothing stored), mode 0600. Every change rewrites it
// as a whole under an exclusive lock and replaces it by rename, so concurrent registrations lose
// nothing and a reader never sees half a file. A file that cannot be read or parsed counts as
// empty and is rewritten by the next change. A process reads and parses the file once and keeps
// what it read while the file stays the same. A file over 1 MB is damaged: the process that finds
// it says so once on the standard error and replaces it with a fresh, empty store.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/system/Resources.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace com {

struct TypeLib;

namespace registry {

using Entries = std::map<QString, QString>;

QString storePath();
Entries read();
// One entry's value, without copying the others.
std::optional<QString> value(const QString& key);
// How often this process has parsed the store file (it is read again only when it changed).
uint64_t parses();
// Runs change on the current entries and stores the result; false when the store could not be
// written (the change is then lost).
bool update(const std::function<void(Entries&)>& change);

} // namespace registry

// Writes the standard entries of an in-process server described by lib, served from modulePath:
// the type library, each creatable class (programmatic identifier <library>.<class>, in-process
// server path, apartment threading) and each interface.
HRESULT registerServer(const TypeLib& lib, const QString& modulePath);
// Removes exactly the entries registerServer writes for lib.
HRESULT unregisterServer(const TypeLib& lib);

// Self-registration of the library holding addressInModule, from its TYPELIB #1 resource.
HRESULT registerModule(const sys::ResourceTable& resources, const void* addressInModule);
HRESULT unregisterModule(const sys::ResourceTable& resources);

// The type library of a resource table (TYPELIB #1); nullopt when missing or malformed.
std::optional<TypeLib> typeLibOf(const sys::ResourceTable& resources);

// Lookups in the store.
std::optional<CLSID> classOfProgId(const QString& progId);
std::optional<QString> inprocServerOf(const CLSID& clsid);

} // namespace com
