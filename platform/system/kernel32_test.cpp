/*
 * Checks the initialisation-file reader and the temporary-folder query by calling them the way the
 * program does and comparing the results with fixed expectations. Each test walks a table of cases
 * under SCOPED_TRACE and rebuilds its files or environment for every case, so what one case leaves
 * behind cannot decide the next. readProfile and tempPath hand in buffers filled with blanks, so
 * any character the call writes, or fails to write, beyond the value shows up. Cases that must
 * give a file to another user run only when rt::testing::canRunAsRoot allows them.
 */
#include "platform/system/Kernel32.h"

#include "platform/runtime/testing/AsRoot.h"
#include "platform/runtime/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace sys;

namespace {

// Calls the reader the way the program does: a buffer of blanks, the value read from its start.
struct ProfileRead {
    // The count the reader returns; value holds the first n characters of the buffer, and nulAfter
    // holds when a NUL follows them inside the size limit.
    uint32_t n;
    QString value;
    bool nulAfter;
};
// The buffer is always 255 long, whatever size says, so a smaller size tests the limit and not the
// buffer. The default of three blanks trims to nothing, so a miss reads as an empty value with n
// 0.
ProfileRead readProfile(const QString& file, const QString& section, const QString& key,
                        uint32_t size = 255, const QString& def = QStringLiteral("   ")) {
    QString buffer(255, u' ');
    const uint32_t n = GetPrivateProfileStringA(section, key, def, buffer, size, file);
    // When n reaches size there is no room for the NUL, so nulAfter is false and buffer[n] is not
    // read. For example, size 4 with "abcdef" gives n 3, "abc", and a NUL at index 3.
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
    // Section and key names are passed as typed, in any case, and the table expects case to be
    // ignored. "cut after size - 1" keeps 3 of 6 characters because the fourth slot takes the NUL.
    // The Windows-1252 case expects the bytes FC, 80 and B4 to read as ü, € and ´.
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
        // The same file is used for every case; without Truncate, a shorter content would keep the
        // tail of the case before it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const ProfileRead r = readProfile(path, c.section, c.key, c.size);
        EXPECT_EQ(r.value, c.expected);
        // n must equal the expected length, so a missing section or key must report 0, not the
        // length of the blank default.
        EXPECT_EQ(r.n, uint32_t(c.expected.size()));
        // Found or not, every case must end its value with a NUL inside the limit.
        EXPECT_TRUE(r.nulAfter);
    }
}

// The default loses only its trailing blanks, not its leading ones: " a b  " comes back as " a b",
// four characters.
TEST(GetPrivateProfileStringA, MissingFileGivesDefaultWithoutTrailingBlanks) {
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-file.ini"));
    EXPECT_EQ(readProfile(missing, "s", "k").n, 0u);
    const ProfileRead r = readProfile(missing, "s", "k", 255, QStringLiteral(" a b  "));
    EXPECT_EQ(r.value, QStringLiteral(" a b"));
}

// The reader takes only what the language file's writer would have written: a regular file of
// this user, not through a link, and no more than its first 64 KB.
TEST(GetPrivateProfileStringA, ReadsOnlyTheUsersOwnRegularFileAndItsFirst64KB) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The TAB after "Drucken" is trimmed, and the file's "[lang]" is looked up as "Lang", so the
    // good case also relies on trimming and case folding.
    const QByteArray table = "[lang]\r\n0103 = Drucken\t\r\n";
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString good = write(QStringLiteral("good.lng"), table);
    struct Case {
        const char* what;
        std::function<QString()> make;
        QString expected;
        bool needsAdministrator = false;
    };
    const Case cases[] = {
        {"the user's own file", [&] { return good; }, QStringLiteral("Drucken")},
        {"a link to it",
         [&] {
             // The link is made only when the case runs and is expected to read as empty, as if
             // the key were missing.
             QFile::link(good, dir.filePath(QStringLiteral("link.lng")));
             return dir.filePath(QStringLiteral("link.lng"));
         },
         QString()},
        {"another user's file",
         [&] {
             const QString f = write(QStringLiteral("theirs.lng"), table);
             // Only an administrator can give the file to user 65534, so this case is marked as
             // needing one.
             EXPECT_EQ(::chown(QFile::encodeName(f).constData(), 65534, 65534), 0);
             return f;
         },
         QString(), true},
        {"the key within the first 64 KB",
         [&] {
             // "[lang]\r\n" is 8 bytes, the filler line is 65002 and the key line is 16, so the
             // key line ends at byte 65026, inside the first 65536 bytes.
             return write(QStringLiteral("near.lng"),
                          "[lang]\r\n" + QByteArray(65000, ';') + "\r\n0103 = Drucken\r\n");
         },
         QStringLiteral("Drucken")},
        {"the key behind the first 64 KB",
         [&] {
             // With 70000 filler bytes the key line starts past byte 65536, so the reader must not
             // see it.
             return write(QStringLiteral("far.lng"),
                          "[lang]\r\n" + QByteArray(70000, ';') + "\r\n0103 = Drucken\r\n");
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAdministrator && !rt::testing::canRunAsRoot(c.what))
            continue;
        // A refused file or an unseen key both give the trimmed blank default, an empty value.
        EXPECT_EQ(readProfile(c.make(), "Lang", "0103").value, c.expected);
    }
}

namespace {

using rt::testing::ScopedEnv;

// Returns "(nothing)" when the call fails and leaves the buffer as it was, and "(torn)" when it
// fails after writing into it. An n of 256 or more means the path needs more room than the buffer
// has.
QString tempPath() {
    QString buffer(256, u' ');
    const uint32_t n = GetTempPathA(256, buffer);
    if (n == 0 || n >= 256)
        return buffer == QString(256, u' ') ? QStringLiteral("(nothing)")
                                            : QStringLiteral("(torn)");
    EXPECT_EQ(buffer[n], QChar(u'\0'));
    return buffer.left(n);
}

// chmod runs after mkpath so the folder gets exactly the given mode, sticky bit included. Only the
// last folder of the path gets it.
bool makeFolder(const QString& path, mode_t mode) {
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// The user's temporary folder is private: never $TMPDIR or a folder that another user owns or
// may write; without such a folder, one made for the run inside the temporary folder.
TEST(GetTempPathA, OnlyAFolderOfTheUserThatNoOneElseMayWrite) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString cache = root.filePath(QStringLiteral("cache"));
    // The fallback the query is expected to use when the runtime folder is unusable.
    const QString ownCache = cache + QStringLiteral("/lorvex/");
    const bool administrator = ::geteuid() == 0;
    auto foreign = [&](const QString& path) {
        // Only an administrator can give a file away; elsewhere the case is not run.
        return administrator && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    };
    struct Case {
        const char* what;
        std::function<QByteArray()> runtime; // value of XDG_RUNTIME_DIR; empty: unset
        std::function<QString()> expected;
        bool needsAdministrator = false;
    };
    const Case cases[] = {
        {"a private runtime folder",
         [&] {
             makeFolder(root.filePath("rt"), 0700);
             return QFile::encodeName(root.filePath("rt"));
         },
         [&] { return root.filePath("rt") + QStringLiteral("/lorvex/"); }},
        {"no runtime folder", [] { return QByteArray(); }, [&] { return ownCache; }},
        {"a shared runtime folder",
         [&] {
             makeFolder(root.filePath("shared"), 01777);
             return QFile::encodeName(root.filePath("shared"));
         },
         [&] { return ownCache; }},
        {"a relative runtime folder", [] { return QByteArray("rt"); }, [&] { return ownCache; }},
        {"a link to a private folder",
         [&] {
             makeFolder(root.filePath("target"), 0700);
             QFile::link(root.filePath("target"), root.filePath("link"));
             return QFile::encodeName(root.filePath("link"));
         },
         [&] { return ownCache; }},
        {"a runtime folder whose lorvex folder others may write",
         [&] {
             // makeFolder gives 0777 only to the inner lorvex folder; the outer rt2 is then made
             // private, so only the lorvex folder is open to others.
             makeFolder(root.filePath("rt2/lorvex"), 0777);
             ::chmod(QFile::encodeName(root.filePath("rt2")).constData(), 0700);
             return QFile::encodeName(root.filePath("rt2"));
         },
         [&] { return ownCache; }},
        {"a runtime folder of another user",
         [&] {
             makeFolder(root.filePath("theirs"), 0700);
             foreign(root.filePath("theirs"));
             return QFile::encodeName(root.filePath("theirs"));
         },
         [&] { return ownCache; }, true},
        {"a lorvex folder planted by another user",
         [&] {
             // The same layout as rt2, except that the lorvex folder is private but owned by user
             // 65534.
             makeFolder(root.filePath("rt3/lorvex"), 0700);
             ::chmod(QFile::encodeName(root.filePath("rt3")).constData(), 0700);
             foreign(root.filePath("rt3/lorvex"));
             return QFile::encodeName(root.filePath("rt3"));
         },
         [&] { return ownCache; }, true},
        // None of the user's own: one made for this run in the temporary folder.
        {"a shared lorvex folder in the cache, no runtime folder",
         [&] {
             // The user's own cache folder is open to everyone and there is no runtime folder, so
             // neither choice can be used and the query must make a folder in TMPDIR.
             makeFolder(ownCache, 0777);
             return QByteArray();
         },
         [&] { return root.filePath("tmp/lorvex-"); }},
    };
    const QByteArray cacheBytes = QFile::encodeName(cache);
    const QByteArray tmp = QFile::encodeName(root.filePath("tmp"));
    // Both variables point inside root for every case, so the cache and temporary fallbacks land
    // in known places.
    ScopedEnv cacheHome("XDG_CACHE_HOME", cacheBytes);
    ScopedEnv tmpdir("TMPDIR", tmp);
    ASSERT_TRUE(makeFolder(root.filePath("tmp"), 0700));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAdministrator && !rt::testing::canRunAsRoot(c.what))
            continue;
        // Removing the cache each time keeps a lorvex folder made or planted by one case out of
        // the next.
        QDir(cache).removeRecursively();
        const QByteArray runtime = c.runtime();
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR",
                             runtime.isEmpty() ? std::nullopt : std::optional(runtime));
        const QString got = tempPath();
        // An expected path ending in '-' marks a randomly named folder: only its prefix is
        // compared, plus seven more characters.
        if (c.expected().endsWith(u'-')) {
            // Named at random.
            EXPECT_TRUE(got.startsWith(c.expected())) << qPrintable(got);
            EXPECT_EQ(got.size(), c.expected().size() + 7);
        } else {
            EXPECT_EQ(got, c.expected());
        }
        // Only a real path ends in '/', not "(nothing)" or "(torn)". That folder must belong to
        // the user and must grant no write access to group or others (mode & 022).
        if (got.endsWith(u'/')) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(got).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_mode & 022, 0u);
        }
    }
}

TEST(GetTempPathA, APathThatDoesNotFitLeavesTheBufferAlone) {
    QTemporaryDir root;
    QString deep = root.path();
    // Segments of 61 characters are added until the path reaches 260; a root of 20 characters, for
    // example, grows to 81, 142, 203 and then 264.
    while (deep.size() < 260)
        deep += QStringLiteral("/") + QString(60, u'd');
    ASSERT_TRUE(makeFolder(deep, 0700));
    const QByteArray runtime = QFile::encodeName(deep);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
    QString buffer(256, u' ');
    // The call returns the size it needs, path plus "/lorvex/" plus NUL: 264 + 9 = 273 in that
    // example, more than 256.
    EXPECT_EQ(GetTempPathA(256, buffer), uint32_t(deep.size() + 9)); // "/lorvex/" and its NUL
    EXPECT_EQ(buffer, QString(256, u' '));
}
