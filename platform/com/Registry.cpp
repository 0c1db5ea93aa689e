#include "platform/com/Registry.h"

#include "platform/com/Module.h"
#include "platform/com/TypeLib.h"
#include "platform/system/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

namespace registry {

namespace {

const QByteArray kMagic = "# lorvex object registry 1";

QByteArray escape(const QString& text) {
    QByteArray out;
    for (char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '%' || c == '=' || u == 0x7F)
            out += '%' + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

QString unescape(const QByteArray& bytes) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// The user's private folder; empty when there is none, and then nothing is stored.
QString storeDir() {
    return sys::privateFolder();
}

bool ensureDir(const QString& dir) {
    return !dir.isEmpty();
}

// Reads the whole store file; nullopt when it cannot be read. Opening never waits, so a pipe in
// its place is refused like any other file that is not a regular one.
std::optional<QByteArray> readFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

Entries parse(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front() != kMagic)
        return {};
    Entries entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            return {}; // a damaged store counts as empty
        entries[unescape(line.left(eq))] = unescape(line.mid(eq + 1));
    }
    return entries;
}

QByteArray serialize(const Entries& entries) {
    QByteArray out = kMagic + '\n';
    for (const auto& [key, value] : entries)
        out += escape(key) + '=' + escape(value) + '\n';
    return out;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool replaceStore(const QString& path, const QByteArray& bytes) {
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok ||
        ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

} // namespace

QString storePath() {
    const QString dir = storeDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/com-registry");
}

Entries read() {
    auto bytes = readFile(storePath());
    return bytes ? parse(*bytes) : Entries{};
}

bool update(const std::function<void(Entries&)>& change) {
    const QString dir = storeDir();
    if (!ensureDir(dir))
        return false;
    const QString path = storePath();
    const int lockFd = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return false;
    int rc;
    do
        rc = ::flock(lockFd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    bool ok = false;
    if (rc == 0) {
        Entries entries = read();
        change(entries);
        ok = replaceStore(path, serialize(entries));
    }
    ::close(lockFd); // also lets go of the lock
    return ok;
}

} // namespace registry

namespace {

QString versionText(const TypeLib& lib) {
    return QStringLiteral("%1.%2").arg(lib.major).arg(lib.minor);
}

// The entries that registration writes for lib, served from modulePath.
registry::Entries entriesOf(const TypeLib& lib, const QString& modulePath) {
    registry::Entries e;
    const QString libid = lib.libid.toString();
    const QString version = versionText(lib);
    const QString tlb = QStringLiteral("TypeLib/") + libid + u'/' + version;
    e[tlb] = lib.description;
    e[tlb + QStringLiteral("/0/elf")] = modulePath;
    e[tlb + QStringLiteral("/FLAGS")] = QStringLiteral("0");
    e[tlb + QStringLiteral("/HELPDIR")] = lib.helpDir;
    for (const CoClassDesc& c : lib.coclasses) {
        if (!c.creatable)
            continue;
        const QString progId = lib.name + u'.' + c.name;
        const QString cls = QStringLiteral("CLSID/") + c.clsid.toString();
        e[progId] = progId;
        e[progId + QStringLiteral("/CLSID")] = c.clsid.toString();
        e[cls] = progId;
        e[cls + QStringLiteral("/InprocServer32")] = modulePath;
        e[cls + QStringLiteral("/InprocServer32/ThreadingModel")] = QStringLiteral("Apartment");
        e[cls + QStringLiteral("/ProgID")] = progId;
        e[cls + QStringLiteral("/TypeLib")] = libid;
        e[cls + QStringLiteral("/Version")] = version;
    }
    for (const InterfaceDesc& i : lib.interfaces) {
        const QString key = QStringLiteral("Interface/") + i.iid.toString();
        e[key] = i.name;
        e[key + QStringLiteral("/TypeLib")] = libid;
        e[key + QStringLiteral("/TypeLib/Version")] = version;
    }
    return e;
}

} // namespace

HRESULT registerServer(const TypeLib& lib, const QString& modulePath) {
    if (modulePath.isEmpty() || !QDir::isAbsolutePath(modulePath))
        return E_INVALIDARG;
    const registry::Entries mine = entriesOf(lib, modulePath);
    const bool ok = registry::update([&](registry::Entries& entries) {
        for (const auto& [key, value] : mine)
            entries[key] = value;
    });
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterServer(const TypeLib& lib) {
    const registry::Entries mine = entriesOf(lib, QString());
    const bool ok = registry::update([&](registry::Entries& entries) {
        for (const auto& kv : mine)
            entries.erase(kv.first);
    });
    return ok ? S_OK : SELFREG_E_CLASS;
}

std::optional<TypeLib> typeLibOf(const sys::ResourceTable& resources) {
    const QByteArray bytes = sys::findResource(resources, QStringLiteral("TYPELIB"), 1);
    if (bytes.isNull())
        return std::nullopt;
    return TypeLib::parse(bytes);
}

HRESULT registerModule(const sys::ResourceTable& resources, const void* addressInModule) {
    auto lib = typeLibOf(resources);
    if (!lib)
        return SELFREG_E_TYPELIB;
    const QString path = modulePathOf(addressInModule);
    if (path.isEmpty())
        return E_FAIL;
    return registerServer(*lib, path);
}

HRESULT unregisterModule(const sys::ResourceTable& resources) {
    auto lib = typeLibOf(resources);
    if (!lib)
        return SELFREG_E_TYPELIB;
    return unregisterServer(*lib);
}

std::optional<CLSID> classOfProgId(const QString& progId) {
    const registry::Entries entries = registry::read();
    auto it = entries.find(progId + QStringLiteral("/CLSID"));
    if (it == entries.end())
        return std::nullopt;
    return GUID::parse(it->second);
}

std::optional<QString> inprocServerOf(const CLSID& clsid) {
    const registry::Entries entries = registry::read();
    auto it = entries.find(QStringLiteral("CLSID/") + clsid.toString() +
                           QStringLiteral("/InprocServer32"));
    if (it == entries.end() || it->second.isEmpty())
        return std::nullopt;
    return it->second;
}

} // namespace com
