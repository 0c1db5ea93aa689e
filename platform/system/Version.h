#pragma once
// The system version query: a record the caller zeroes, sets the size field of (148) and hands in.
// On Linux the record is filled from uname(): the kernel release's first three numbers as major,
// minor and build, the platform id PlatformIdPosix, and as the service-pack text the system's
// name, release and build description.
#include <QtGlobal>
#include <cstdint>
#include <functional>

namespace sys {

struct VersionRecord {
    int32_t size = 0;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t platformId = 0;
    char servicePack[128] = {};
};
static_assert(sizeof(VersionRecord) == 148, "the version record is 148 bytes");

constexpr int32_t VersionRecordSize = 148;
// A POSIX system is none of the families the ids 0, 1 and 2 stand for; an id of its own keeps a
// protocol from naming a system that is not running.
constexpr int32_t PlatformIdPosix = 16;

// Fills the record and returns non-zero; returns 0 and leaves the record untouched when its size
// field is not 148 or the system cannot be asked.
int32_t GetVersionExA(VersionRecord& record);

// Tests answer the query themselves: the source fills the record (its size field already set)
// and returns false for a failing query. An empty source goes back to the running system.
using VersionSource = std::function<bool(VersionRecord&)>;
VersionSource setVersionSourceForTesting(VersionSource source);

} // namespace sys
