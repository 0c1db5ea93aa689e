// Creation by programmatic identifier and calls by member name, as the program makes them.
#include "platform/com/Com.h"

#include "platform/com/Registry.h"
#include "platform/com/ServerExports.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/LibraryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace com {

namespace {

// One loaded server: the full path it was loaded from and its dlopen handle.
struct LoadedLibrary {
    QString path;
    void* handle = nullptr;
};

// Process-wide table of servers; loadServer, FreeUnusedLibraries and isLibraryLoaded each hold its
// mutex while they read or change it.
struct Libraries {
    std::mutex mutex;
    std::vector<LoadedLibrary> loaded;
};

Libraries& libraries() {
    static Libraries l;
    return l;
}

// Raises CantCreateObject with the standard description, then ": " and the reason.
[[noreturn]] void cannotCreate(const QString& why) {
    rt::raiseError(rt::err::CantCreateObject,
                   rt::describe(rt::err::CantCreateObject) + QStringLiteral(": ") + why);
}

// Eight hex digits with leading zeros, so 5 prints as 0x00000005; the cast keeps a negative
// HRESULT from printing with a minus sign.
QString hex(HRESULT hr) {
    return QStringLiteral("0x%1").arg(static_cast<uint32_t>(hr), 8, 16, QLatin1Char('0'));
}

// The handle of the library at this full path, loaded on first use and kept in the table;
// raises 429 when it cannot be loaded or serves no classes.
void* loadServer(const QString& path) {
    Libraries& libs = libraries();
    std::lock_guard lock(libs.mutex);
    // A path already in the table returns the kept handle without loading again.
    for (const LoadedLibrary& l : libs.loaded)
        if (l.path == path)
            return l.handle;
    // A full path: the loader searches nothing.
    const QByteArray file = QFile::encodeName(path);
    if (!sys::isCompleteLibraryFile(file))
        cannotCreate(QStringLiteral("cannot load %1: not a complete library file").arg(path));
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        cannotCreate(
            QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(why ? why : "")));
    }
    // A library without DllGetClassObject is closed and not recorded, so a later request tries
    // loading it again.
    if (!serverExport<GetClassObjectFn>(handle, "DllGetClassObject")) {
        dlclose(handle);
        cannotCreate(QStringLiteral("%1 has no export DllGetClassObject").arg(path));
    }
    libs.loaded.push_back({path, handle});
    return handle;
}

// Turns a failed Invoke into a runtime error. For DISP_E_EXCEPTION the server's scode decides: a
// runtime-error code raises that number with the server's description or the standard one,
// E_OUTOFMEMORY raises OutOfMemory, and anything else raises AutomationError with the code and
// description; other results map to fixed errors, and an unknown result names the member.
[[noreturn]] void raiseCallFailure(HRESULT hr, const ExcepInfo& ex, const QString& member) {
    switch (hr) {
    case DISP_E_EXCEPTION: {
        const QString description = ex.description.toQString();
        if (isRuntimeErrorResult(ex.scode)) {
            const int32_t number = runtimeErrorNumber(ex.scode);
            rt::raiseError(number, description.isEmpty() ? rt::describe(number) : description);
        }
        if (ex.scode == E_OUTOFMEMORY)
            rt::raiseError(rt::err::OutOfMemory);
        rt::raiseError(
            rt::err::AutomationError,
            rt::describe(rt::err::AutomationError) + u' ' + hex(ex.scode) +
                (description.isEmpty() ? QString() : QStringLiteral(": ") + description));
    }
    case DISP_E_TYPEMISMATCH:
        rt::raiseError(rt::err::TypeMismatch);
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
        rt::raiseError(rt::err::NoSuchMember);
    case DISP_E_PARAMNOTOPTIONAL:
        rt::raiseError(rt::err::ArgumentNotOptional);
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_NONAMEDARGS:
        rt::raiseError(450,
                       QStringLiteral("Wrong number of arguments or invalid property assignment"));
    case E_OUTOFMEMORY:
        rt::raiseError(rt::err::OutOfMemory);
    default:
        rt::raiseError(rt::err::AutomationError, rt::describe(rt::err::AutomationError) + u' ' +
                                                     hex(hr) + QStringLiteral(" in ") + member);
    }
}

} // namespace

Ptr<IDispatch> CreateObject(const QString& progId) {
    // Programmatic identifier to class id to in-process server path; each missing step raises
    // CantCreateObject with its own reason.
    const auto clsid = classOfProgId(progId);
    if (!clsid)
        cannotCreate(QStringLiteral("'%1' is not registered").arg(progId));
    const auto path = inprocServerOf(*clsid);
    if (!path)
        cannotCreate(QStringLiteral("class %1 of '%2' has no in-process server")
                         .arg(clsid->toString(), progId));
    // Only full paths go on, since loadServer keys its table on the path and hands it to dlopen
    // unchanged.
    if (!QDir::isAbsolutePath(*path))
        cannotCreate(QStringLiteral("the server of '%1' is not given by a full path: %2")
                         .arg(progId, *path));

    void* handle = loadServer(*path);
    // loadServer recorded this library only after finding this export, so the pointer is set here.
    auto getClassObject = serverExport<GetClassObjectFn>(handle, "DllGetClassObject");
    Ptr<IClassFactory> factory;
    HRESULT hr = getClassObject(*clsid, IClassFactory::iid(), factory.putVoid());
    // Both the result code and the returned pointer are checked, so a server that reports success
    // without giving an object still raises.
    if (failed(hr) || !factory)
        cannotCreate(
            QStringLiteral("%1 refuses class %2 (%3)").arg(*path, clsid->toString(), hex(hr)));
    Ptr<IDispatch> object;
    hr = factory->CreateInstance(nullptr, IDispatch::iid(), object.putVoid());
    if (failed(hr) || !object)
        cannotCreate(QStringLiteral("%1 cannot create '%2' (%3)").arg(*path, progId, hex(hr)));
    return object;
}

Variant CallByName(IDispatch* object, const QString& member, const std::vector<Variant>& args) {
    if (!object)
        rt::raiseError(rt::err::ObjectNotSet);
    // Resolves the member name to a dispatch id; an unknown name raises NoSuchMember before any
    // call is made.
    const char16_t* names[] = {reinterpret_cast<const char16_t*>(member.utf16())};
    DISPID id = DISPID_UNKNOWN;
    if (failed(object->GetIDsOfNames(GUID{}, names, 1, 0, &id)))
        rt::raiseError(rt::err::NoSuchMember);

    // Dispatch arguments go last first, so {a, b} is passed as {b, a}.
    std::vector<Variant> reversed(args.rbegin(), args.rend());
    DispParams params{reversed.data(), nullptr, static_cast<uint32_t>(reversed.size()), 0};
    Variant result;
    ExcepInfo ex;
    uint32_t argErr = 0;
    // Called as a method or property get; the exception info and the argument index are filled
    // only when the server supplies them.
    const HRESULT hr = object->Invoke(id, GUID{}, 0, DispatchMethod | DispatchPropertyGet, &params,
                                      &result, &ex, &argErr);
    if (failed(hr))
        raiseCallFailure(hr, ex, member);
    return result;
}

// A value that is not an object, or an object without IPictureDisp, raises TypeMismatch.
Ptr<IPictureDisp> pictureOf(const Variant& value) {
    if (!value.isObject())
        rt::raiseError(rt::err::TypeMismatch);
    Ptr<IPictureDisp> picture = value.toObject().query<IPictureDisp>();
    if (!picture)
        rt::raiseError(rt::err::TypeMismatch);
    return picture;
}

// Closes and removes each library whose DllCanUnloadNow returns S_OK; a library without that
// export stays loaded, and erase returns the next entry, so none is skipped.
void FreeUnusedLibraries() {
    Libraries& libs = libraries();
    std::lock_guard lock(libs.mutex);
    for (auto it = libs.loaded.begin(); it != libs.loaded.end();) {
        auto canUnload = serverExport<CanUnloadNowFn>(it->handle, "DllCanUnloadNow");
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->handle);
            it = libs.loaded.erase(it);
        } else {
            ++it;
        }
    }
}

bool isLibraryLoaded(const QString& libraryPath) {
    // The path is made absolute first, because the table holds only the full paths that
    // CreateObject accepts.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    Libraries& libs = libraries();
    std::lock_guard lock(libs.mutex);
    for (const LoadedLibrary& l : libs.loaded)
        if (l.path == path)
            return true;
    return false;
}

} // namespace com
