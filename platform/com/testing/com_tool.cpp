// Runs object-model steps in a process of its own, for tests that need a second process:
//   com_tool register|unregister <library>   runs the library's registration export
//   com_tool stress <prefix> <count>         registers <count> made-up servers one after another
// Exit code 0 on success.
#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "platform/com/TypeLib.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

// Loads the library, runs the named export and unloads the library again. It returns 2 when the
// library does not load (dlerror's text goes to stderr), 1 when the export is missing or does not
// answer S_OK, and 0 otherwise.
int runExport(const char* library, const char* name) {
    // RTLD_NOW resolves every symbol at load time, so a library with an unresolved dependency
    // fails here with 2 and not later inside the export.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto fn = com::serverExport<com::RegisterServerFn>(handle, name);
    // fn is tested before it is called, so a missing export gives 1 without any call.
    const int rc = fn && fn() == com::S_OK ? 0 : 1;
    dlclose(handle);
    return rc;
}

// a gives the first 8 hex digits and b the last 12, both zero-padded and upper-cased; for example
// a = 0x1A and b = 5 give {0000001A-0000-4000-8000-000000000005}.
QString guid(uint32_t a, uint32_t b) {
    return QStringLiteral("{%1-0000-4000-8000-%2}")
        .arg(a, 8, 16, QLatin1Char('0'))
        .arg(b, 12, 16, QLatin1Char('0'))
        .toUpper();
}

// Every server shares the first GUID part, taken from the prefix's hash, and gets second parts 3i,
// 3i+1 and 3i+2; for example i = 2 uses 6, 7 and 8, so no two GUIDs of one run collide.
int stress(const QString& prefix, int count) {
    const uint32_t seed = qHash(prefix);
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        const QByteArray text =
            QStringLiteral("typelib 1\n"
                           "library %1 %2 1.0\n"
                           "interface _cls %3 dual\n"
                           "coclass cls %4 default _cls creatable\n")
                .arg(name, guid(seed, 3 * i), guid(seed, 3 * i + 1), guid(seed, 3 * i + 2))
                .toUtf8();
        // A text that fails to parse, or a registration not answered with S_OK, ends the run with
        // 1; this loop does not unregister the servers registered before it.
        auto lib = com::TypeLib::parse(text);
        if (!lib ||
            com::registerServer(*lib, QStringLiteral("/nonexistent/") + name + ".dll") != com::S_OK)
            return 1;
    }
    return 0;
}

} // namespace

// With a non-numeric count, std::atoi gives 0, so stress registers nothing and exits with 0.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "register") == 0)
        return runExport(argv[2], "DllRegisterServer");
    if (argc == 3 && std::strcmp(argv[1], "unregister") == 0)
        return runExport(argv[2], "DllUnregisterServer");
    if (argc == 4 && std::strcmp(argv[1], "stress") == 0)
        return stress(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr,
                 "usage: com_tool register|unregister <library> | stress <prefix> <count>\n");
    return 64;
}
