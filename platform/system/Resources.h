#pragma once
// Embedded resources by type and id: bytes compiled into each binary (lorvex_resources in CMake
// generates a table res::<group>() per group); a numeric id is kept as "#<id>".
#include <QByteArray>
#include <QString>
#include <cstddef>

namespace sys {

struct ResourceEntry {
    const char* type;
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

struct ResourceTable {
    const ResourceEntry* entries = nullptr;
    std::size_t count = 0;
};

// The table of a loaded library (its exported LorvexModuleResources), empty when it has none.
ResourceTable resourcesOfLibrary(void* dlHandle);

// Lookup by type and numeric id or by name; types and names compare without regard to case.
// A missing resource gives a null QByteArray. The bytes are not copied.
QByteArray findResource(const ResourceTable& table, const QString& type, int id);
QByteArray findResource(const ResourceTable& table, const QString& type, const QString& name);

// As above, raising run-time error 326 ("Resource with identifier not found") when missing.
QByteArray loadResData(const ResourceTable& table, const QString& type, int id);

} // namespace sys
