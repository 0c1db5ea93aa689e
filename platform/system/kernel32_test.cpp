#include "platform/system/Kernel32.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

using namespace sys;

namespace {

// Calls the reader the way the program does: a buffer of blanks, the value read from its start.
struct ProfileRead {
    uint32_t n;
    QString value;
    bool nulAfter;
};
ProfileRead readProfile(const QString& file, const QString& section, const QString& key,
                        uint32_t size = 255, const QString& def = QStringLiteral("   ")) {
    QString buffer(255, u' ');
    const uint32_t n = GetPrivateProfileStringA(section, key, def, buffer, size, file);
    return {n, buffer.left(n), n < size && buffer[n] == QChar(u'\0')};
}

} // namespace

TEST(GetPrivateProfileStringA, ReaderRules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QByteArray content;
        QString section, key;
        uint32_t size;
        QString expected;
    };
    const Case cases[] = {
        {"section and key ignore case", "[lang]\r\nAbC = x\r\n", "LANG", "aBc", 255, "x"},
        {"blanks around = belong to neither", "[s]\r\n  key   =   value  \r\n", "s", "key", 255,
         "value"},
        {"TABs and blanks trimmed at the ends only", "[s]\r\nk = \t v a\tl \t\r\n", "s", "k", 255,
         "v a\tl"},
        {"first matching line wins", "[s]\r\nk = one\r\nk = two\r\n", "s", "k", 255, "one"},
        {"only the first section of the name counts", "[s]\r\na = 1\r\n[s]\r\nk = later\r\n", "s",
         "k", 255, ""},
        {"key of another section unseen", "[s]\r\n[t]\r\nk = x\r\n", "s", "k", 255, ""},
        {"key before any section unseen", "k = x\r\n[s]\r\n", "s", "k", 255, ""},
        {"empty value with a TAB", "[s]\r\nk = \t\r\n", "s", "k", 255, ""},
        {"cut after size - 1 characters", "[s]\r\nk = abcdef\r\n", "s", "k", 4, "abc"},
        {"missing section", "[t]\r\nk = x\r\n", "s", "k", 255, ""},
        {"missing key", "[s]\r\nkk = x\r\n", "s", "k", 255, ""},
        {"line feeds alone", "[s]\nk=v\n", "s", "k", 255, "v"},
        {"last line without line end", "[s]\r\nk = v", "s", "k", 255, "v"},
        {"bytes are Windows-1252", "[s]\r\nk = R\xFC\x80\xB4\r\n", "s", "k", 255,
         QStringLiteral(u"R\u00FC\u20AC\u00B4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("case.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const ProfileRead r = readProfile(path, c.section, c.key, c.size);
        EXPECT_EQ(r.value, c.expected);
        EXPECT_EQ(r.n, uint32_t(c.expected.size()));
        EXPECT_TRUE(r.nulAfter);
    }
}

TEST(GetPrivateProfileStringA, MissingFileGivesDefaultWithoutTrailingBlanks) {
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-file.ini"));
    EXPECT_EQ(readProfile(missing, "s", "k").n, 0u);
    const ProfileRead r = readProfile(missing, "s", "k", 255, QStringLiteral(" a b  "));
    EXPECT_EQ(r.value, QStringLiteral(" a b"));
}

TEST(GetTempPathA, UserTemporaryFolderWithClosingSlash) {
    const QByteArray saved = qgetenv("TMPDIR");
    struct Case {
        const char* tmpdir; // null: unset
        QString expected;
    };
    for (const Case& c : {Case{"/var/x", "/var/x/"}, Case{"/var/y/", "/var/y/"},
                          Case{nullptr, "/tmp/"}, Case{"", "/tmp/"}}) {
        SCOPED_TRACE(c.tmpdir ? c.tmpdir : "(unset)");
        if (c.tmpdir)
            qputenv("TMPDIR", c.tmpdir);
        else
            qunsetenv("TMPDIR");
        QString buffer(256, u' ');
        const uint32_t n = GetTempPathA(256, buffer);
        EXPECT_EQ(n, uint32_t(c.expected.size()));
        EXPECT_EQ(buffer.left(n), c.expected);
        EXPECT_EQ(buffer[n], QChar(u'\0'));
    }
    // A path that does not fit leaves the buffer untouched and tells the size it needs.
    qputenv("TMPDIR", QByteArray(255, 'a').prepend('/'));
    QString buffer(256, u' ');
    EXPECT_EQ(GetTempPathA(256, buffer), 258u);
    EXPECT_EQ(buffer, QString(256, u' '));
    qputenv("TMPDIR", saved);
}

TEST(LoadLibraryA, OnlyFullPaths) {
    // The C library is on every library path, yet a bare name is not searched for.
    EXPECT_EQ(LoadLibraryA("libc.so.6"), nullptr);
    EXPECT_EQ(LoadLibraryA("/no/such/library.so"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

namespace {
std::atomic<pid_t> g_ranOn{0};
std::atomic<bool> g_release{false};

uint32_t recordThread(void* parameter) {
    g_ranOn = ::gettid();
    return parameter ? 1 : 0;
}
uint32_t waitForRelease(void*) {
    while (!g_release)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    g_ranOn = ::gettid();
    return 0;
}
} // namespace

TEST(CreateThread, RunsOnItsOwnThreadAndCanBeWaitedFor) {
    uint32_t id = 0;
    HANDLE h = CreateThread(recordThread, nullptr, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 5000), WaitObject0);
    EXPECT_EQ(g_ranOn.load(), pid_t(id));
    EXPECT_NE(g_ranOn.load(), ::gettid());
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(WaitForSingleObject(h, 10), WaitFailed);
}

TEST(CreateThread, WaitRunsOutAndTheThreadOutlivesItsHandle) {
    g_ranOn = 0;
    g_release = false;
    HANDLE h = CreateThread(waitForRelease, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(h, 200), WaitTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_TRUE(CloseHandle(h));
    g_release = true;
    for (int i = 0; i < 400 && g_ranOn == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(g_ranOn.load(), 0);
}
