/*
 * Looks up embedded resources. resourcesOfLibrary asks a loaded library for its table through its
 * exported LorvexModuleResources function. The findResource overloads scan that table in order,
 * comparing type and name without regard to case, and loadResData turns a failed lookup into a
 * run-time error.
 */
#include "platform/system/Resources.h"

#include "platform/runtime/RuntimeError.h"

#include <dlfcn.h>

namespace sys {

ResourceTable resourcesOfLibrary(void* dlHandle) {
    if (!dlHandle)
        return {};
    using Fn = ResourceTable (*)();
    auto fn = reinterpret_cast<Fn>(dlsym(dlHandle, "LorvexModuleResources"));
    return fn ? fn() : ResourceTable{};
}

QByteArray findResource(const ResourceTable& table, const QString& type, const QString& name) {
    for (std::size_t i = 0; i < table.count; ++i) {
        const ResourceEntry& e = table.entries[i];
        // The first matching entry wins, so a later entry with the same type and name is never
        // returned.
        if (type.compare(QLatin1String(e.type), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(e.data),
                                           static_cast<qsizetype>(e.size));
    }
    return {};
}

// A numeric id becomes the name "#<id>": id 7 matches an entry named "#7".
QByteArray findResource(const ResourceTable& table, const QString& type, int id) {
    return findResource(table, type, QStringLiteral("#%1").arg(id));
}

QByteArray loadResData(const ResourceTable& table, const QString& type, int id) {
    QByteArray bytes = findResource(table, type, id);
    // A missing resource raises ResourceNotFound instead of handing back the null array.
    if (bytes.isNull())
        rt::raiseError(rt::err::ResourceNotFound);
    return bytes;
}

} // namespace sys
