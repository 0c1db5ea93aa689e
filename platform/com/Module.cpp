/*
 * Keeps a process-wide list of every LiveCounter, guarded by a mutex, each tagged with the
 * absolute path of the library its storage lies in. A counter adds itself when built and removes
 * itself when destroyed. liveObjectCount sums the counts of the registered counters whose path
 * matches.
 */
#include "platform/com/Module.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace com {

namespace {

struct Counters {
    std::mutex mutex;
    std::vector<const LiveCounter*> all;
};

// A function-local static, so the list exists before the first counter registers, whichever
// library builds one first.
Counters& counters() {
    static Counters c;
    return c;
}

} // namespace

QString modulePathOf(const void* address) {
    Dl_info info{};
    // When dladdr fails or names no file, the path is empty.
    if (!dladdr(address, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

LiveCounter::LiveCounter() : m_modulePath(modulePathOf(this)) {
    Counters& c = counters();
    std::lock_guard lock(c.mutex);
    c.all.push_back(this);
}

LiveCounter::~LiveCounter() {
    Counters& c = counters();
    std::lock_guard lock(c.mutex);
    // Uses erase-remove, so every entry for this address goes.
    c.all.erase(std::remove(c.all.begin(), c.all.end(), this), c.all.end());
}

long liveObjectCount(const QString& libraryPath) {
    // Normalised the same way as m_modulePath, so a relative path still matches.
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    Counters& c = counters();
    std::lock_guard lock(c.mutex);
    long n = 0;
    for (const LiveCounter* counter : c.all)
        if (counter->modulePath() == path)
            n += counter->count();
    return n;
}

} // namespace com
