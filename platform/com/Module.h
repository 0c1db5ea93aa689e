#pragma once
// Bookkeeping of a library that serves objects: how many of its objects, pictures and factory
// locks are alive. DllCanUnloadNow answers from it, and tests read it per library.
#include <QString>
#include <atomic>

namespace com {

class LiveCounter {
public:
    // Registers itself under the full path of the library it lives in.
    LiveCounter();
    ~LiveCounter();
    LiveCounter(const LiveCounter&) = delete;
    LiveCounter& operator=(const LiveCounter&) = delete;

    void lock() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void unlock() { m_count.fetch_sub(1, std::memory_order_acq_rel); }
    long count() const { return m_count.load(std::memory_order_acquire); }
    const QString& modulePath() const { return m_modulePath; }

private:
    std::atomic<long> m_count{0};
    QString m_modulePath;
};

// Live objects, pictures and locks of the loaded library at this full path (0 when none is
// loaded there).
long liveObjectCount(const QString& libraryPath);

// The full path of the library (or program) that holds this address.
QString modulePathOf(const void* address);

} // namespace com
