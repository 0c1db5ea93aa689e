#include "platform/com/Registry.h"

#include "platform/com/Module.h"
#include "platform/com/TypeLib.h"
#include "platform/system/FileWrites.h"
#include "platform/system/LockFile.h"
#include "platform/system/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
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

bool replaceStore(const QString& path, const QByteArray& bytes) {
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0 && sys::writeAll(fd, bytes) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok ||
        ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// ---- the store as last read, kept while its file is unchanged

// A store this large was never written by registrations: it is damaged.
constexpr off_t kMaxStoreBytes = 1 << 20;

// What tells one version of the store file from another: every replacement is a new file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct StoreCache {
    std::mutex mutex;
    QString path;
    std::optional<FileIdentity> identity;
    Entries entries;
    std::optional<FileIdentity> reportedDamage;
    uint64_t parses = 0;
};

StoreCache& storeCache() {
    static auto* cache = new StoreCache;
    return *cache;
}

enum class StoreState { Read, Unreadable, TooLarge, NotAFile };

// Brings the store file at path into cache.entries (when the result is Read): kept while the
// file is unchanged, else read and parsed once. A file over the size limit is neither read nor
// parsed. Call with the cache's mutex held.
StoreState loadStore(StoreCache& cache, const QString& path, FileIdentity* identity = nullptr) {
    // Opening never waits, so a pipe in its place is refused like any other non-regular file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? StoreState::Unreadable : StoreState::NotAFile;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return StoreState::NotAFile;
    }
    const FileIdentity id = FileIdentity::of(st);
    if (identity)
        *identity = id;
    if (cache.identity && *cache.identity == id && cache.path == path) {
        ::close(fd);
        return StoreState::Read;
    }
    if (st.st_size > kMaxStoreBytes) {
        ::close(fd);
        return StoreState::TooLarge;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return StoreState::Unreadable;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
        if (bytes.size() > kMaxStoreBytes) {
            ::close(fd);
            return StoreState::TooLarge; // grew while being read
        }
    }
    ::close(fd);
    cache.entries = parse(bytes);
    ++cache.parses;
    cache.path = path;
    cache.identity = id;
    return StoreState::Read;
}

// Remembers what this process has just written, so it is not read back.
void remember(StoreCache& cache, const QString& path, const Entries& entries) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        cache.identity.reset();
        return;
    }
    cache.path = path;
    cache.identity = FileIdentity::of(st);
    cache.entries = entries;
}

// Said once for each damaged file, by the process that replaces it.
void reportDamagedStore(StoreCache& cache, const QString& path, const FileIdentity& id,
                        const char* why) {
    if (cache.reportedDamage && *cache.reportedDamage == id)
        return;
    cache.reportedDamage = id;
    std::fprintf(stderr,
                 "Lorvex: the registration store %s is damaged (%s); a fresh one is started\n",
                 QFile::encodeName(path).constData(), why);
}

// What stands at path in place of the store file, for the damage report.
FileIdentity identityAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? FileIdentity::of(st)
                                                                  : FileIdentity{};
}

} // namespace

QString storePath() {
    const QString dir = storeDir();
    return dir.isEmpty() ? QString() : dir + u'/' + QLatin1String(sys::kRegistrationStoreName);
}

namespace {

// Runs look on the store's entries (empty when there is no readable store); a damaged store is
// replaced by a fresh one first.
template <typename Look> auto withStore(Look look) {
    const QString path = storePath();
    StoreCache& cache = storeCache();
    {
        std::lock_guard lock(cache.mutex);
        const StoreState state = loadStore(cache, path);
        if (state != StoreState::TooLarge && state != StoreState::NotAFile)
            return look(state == StoreState::Read ? cache.entries : Entries{});
    }
    update([](Entries&) {});
    return look(Entries{});
}

} // namespace

Entries read() {
    return withStore([](const Entries& entries) { return entries; });
}

std::optional<QString> value(const QString& key) {
    return withStore([&](const Entries& entries) -> std::optional<QString> {
        const auto it = entries.find(key);
        return it == entries.end() ? std::nullopt : std::optional<QString>(it->second);
    });
}

uint64_t parses() {
    StoreCache& cache = storeCache();
    std::lock_guard lock(cache.mutex);
    return cache.parses;
}

bool update(const std::function<void(Entries&)>& change) {
    const QString dir = storeDir();
    if (!ensureDir(dir))
        return false;
    const QString path = storePath();
    // Whatever else stands at the lock's path is replaced: it cannot be what other writers lock.
    const int lockFd = sys::openLockFile(path + QLatin1String(sys::kLockSuffix));
    if (lockFd < 0)
        return false;
    int rc;
    do
        rc = ::flock(lockFd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    bool ok = false;
    if (rc == 0) {
        StoreCache& cache = storeCache();
        Entries entries;
        {
            std::lock_guard lock(cache.mutex);
            FileIdentity id;
            const StoreState state = loadStore(cache, path, &id);
            if (state == StoreState::TooLarge)
                reportDamagedStore(cache, path, id, "larger than 1 MB");
            if (state == StoreState::NotAFile) {
                // A folder, a link, a pipe: the new store can only take its place once it is gone.
                reportDamagedStore(cache, path, identityAt(path), "not a regular file");
                sys::removeEntry(path);
            }
            if (state == StoreState::Read)
                entries = cache.entries;
        }
        change(entries);
        ok = replaceStore(path, serialize(entries));
        if (ok) {
            std::lock_guard lock(cache.mutex);
            remember(cache, path, entries);
        }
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
    const auto clsid = registry::value(progId + QStringLiteral("/CLSID"));
    if (!clsid)
        return std::nullopt;
    return GUID::parse(*clsid);
}

std::optional<QString> inprocServerOf(const CLSID& clsid) {
    const auto server = registry::value(QStringLiteral("CLSID/") + clsid.toString() +
                                        QStringLiteral("/InprocServer32"));
    if (!server || server->isEmpty())
        return std::nullopt;
    return server;
}

} // namespace com
