/*
 * Checks GetVersionExA, which fills a VersionRecord only when its size field is VersionRecordSize
 * (148, as asserted). With no test source it reads uname: major and minor come from the first two
 * dot-separated parts of the release, and servicePack holds the system name, a space and the
 * release. A source set by a test replaces uname, and the fixture clears it after each case so the
 * next case reads the running system.
 */
#include "platform/system/Version.h"

#include <QByteArray>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace {

sys::VersionRecord freshRecord() {
    sys::VersionRecord r{};
    // The size field must be set first; a record carrying any other size, such as 156 below, is
    // refused and left untouched.
    r.size = sys::VersionRecordSize;
    return r;
}

class VersionTest : public ::testing::Test {
protected:
    void TearDown() override { sys::setVersionSourceForTesting({}); }
};

TEST_F(VersionTest, RunningSystemFillsTheRecordFromTheKernelRelease) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    const QStringList parts = QString::fromLocal8Bit(names.release).split(QLatin1Char('.'));

    sys::VersionRecord r = freshRecord();
    EXPECT_NE(sys::GetVersionExA(r), 0);
    EXPECT_EQ(r.size, 148);
    // parts.value returns an empty string past the end and toInt turns that into 0, so a release
    // without a dot expects minor 0.
    EXPECT_EQ(r.major, parts.value(0).toInt());
    EXPECT_EQ(r.minor, parts.value(1).toInt());
    EXPECT_EQ(r.platformId, sys::PlatformIdPosix);
    // The text is terminated inside the field and names the system and its release.
    const void* nul = std::memchr(r.servicePack, 0, sizeof r.servicePack);
    ASSERT_NE(nul, nullptr);
    EXPECT_TRUE(
        QByteArray(r.servicePack).startsWith(QByteArray(names.sysname) + ' ' + names.release));
}

TEST_F(VersionTest, WrongSizeFieldFailsAndLeavesTheRecord) {
    sys::VersionRecord r{};
    r.size = 156;
    r.major = 77;
    EXPECT_EQ(sys::GetVersionExA(r), 0);
    EXPECT_EQ(r.size, 156);
    EXPECT_EQ(r.major, 77);
    EXPECT_EQ(r.platformId, 0);
}

TEST_F(VersionTest, FixedRecordFromTests) {
    sys::setVersionSourceForTesting([](sys::VersionRecord& r) {
        r.major = 4;
        r.minor = 10;
        r.build = (1034 << 16) | 2222;
        r.platformId = 1;
        std::strcpy(r.servicePack, " A ");
        return true;
    });
    sys::VersionRecord r = freshRecord();
    EXPECT_NE(sys::GetVersionExA(r), 0);
    EXPECT_EQ(r.size, 148);
    EXPECT_EQ(r.major, 4);
    EXPECT_EQ(r.minor, 10);
    EXPECT_EQ(r.build, (1034 << 16) | 2222);
    EXPECT_EQ(r.platformId, 1);
    EXPECT_STREQ(r.servicePack, " A ");
}

TEST_F(VersionTest, FailingQueryLeavesTheZeroedRecordEvenIfTheSourceWroteIntoIt) {
    sys::setVersionSourceForTesting([](sys::VersionRecord& r) {
        r.major = 9;
        r.platformId = 2;
        std::strcpy(r.servicePack, "partial");
        return false;
    });
    sys::VersionRecord r = freshRecord();
    EXPECT_EQ(sys::GetVersionExA(r), 0);
    // Only the size survives a failed query; the record is zeroed, so anything the source wrote
    // before returning false is gone.
    EXPECT_EQ(r.size, 148);
    EXPECT_EQ(r.major, 0);
    EXPECT_EQ(r.platformId, 0);
    EXPECT_EQ(r.servicePack[0], '\0');
}

} // namespace
