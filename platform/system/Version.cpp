/*
 * Fills a version record either from a source installed by a test or from the kernel's uname data.
 * The release is parsed into up to three numbers, and a descriptive text is copied into the fixed
 * servicePack buffer. GetVersionExA accepts only records whose size field matches and hands back a
 * result only when the query succeeds.
 */
#include "platform/system/Version.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cstring>
#include <sys/utsname.h>

namespace sys {

namespace {

VersionSource g_source;

bool fromUname(VersionRecord& record) {
    utsname names{};
    if (::uname(&names) != 0)
        return false;

    // "6.1.0-18-amd64": up to three leading numbers, missing ones stay 0.
    const QString release = QString::fromLocal8Bit(names.release);
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(release);
    auto number = [&m](int group) {
        bool ok = false;
        const int32_t v = m.captured(group).toInt(&ok);
        return ok ? v : 0;
    };
    record.major = number(1);
    record.minor = number(2);
    // Only the low 16 bits of the third number are kept: a build of 70000 becomes 4464.
    record.build = number(3) & 0xFFFF;
    record.platformId = PlatformIdPosix;

    QByteArray text = QByteArray(names.sysname) + ' ' + names.release + ' ' + names.version;
    // The length is capped one short of the buffer to leave room for the terminating NUL, so an
    // overlong text is cut short and stays terminated.
    const auto n = std::min<qsizetype>(text.size(), sizeof record.servicePack - 1);
    std::memcpy(record.servicePack, text.constData(), static_cast<size_t>(n));
    record.servicePack[n] = '\0';
    return true;
}

} // namespace

int32_t GetVersionExA(VersionRecord& record) {
    if (record.size != VersionRecordSize)
        return 0;
    // Fill a copy, so a failing query leaves the caller's record as it came.
    VersionRecord answer{};
    answer.size = VersionRecordSize;
    const bool ok = g_source ? g_source(answer) : fromUname(answer);
    if (!ok)
        return 0;
    // The size is set again after the source ran, so a source that overwrote it cannot change what
    // the caller gets.
    answer.size = VersionRecordSize;
    record = answer;
    return 1;
}

VersionSource setVersionSourceForTesting(VersionSource source) {
    VersionSource old = std::move(g_source);
    g_source = std::move(source);
    return old;
}

} // namespace sys
