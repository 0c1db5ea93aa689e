/*
 * Checks the embedded language table byte for byte and the extraction of that table to disk. The
 * file must be created with owner-only permissions, and a longer older file may only be
 * overwritten at its start. Symbolic links, directories, missing folders, missing resources and
 * other users' files must be refused. Each refusal must give exactly one trap report, which names
 * the error number and the step that failed.
 */
#include "app/ModResFiles.h"

#include "app/Allgemein.h"
#include "app/Globals.h"
#include "platform/runtime/testing/AsRoot.h"
#include "platform/runtime/testing/Files.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/Resources.h"
#include "resources/language.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using rt::testing::readFile;
using rt::testing::ScriptedReporter;

namespace {

// The table as the program must carry it: key, value (Windows-1252), TAB after the value.
QByteArray expectedTable() {
    // One entry of the table: key, value bytes, and whether a TAB follows the value.
    struct Line {
        const char* key;
        const char* value;
        bool tab;
    };
    // A key is the language offset plus the text id in four digits. String pieces are split after
    // a hex escape because a following letter such as "c" would otherwise be read as one more hex
    // digit.
    const Line lines[] = {
        {"0103", "Drucken", true},
        {"1103", "Print", true},
        {"2103", "Imprimir", false},
        {"3103", "", true},
        {"0105", "Programm beenden", true},
        {"1105", "Program end", true},
        {"2105", "Fin del programa", false},
        {"3105", "Finire il gioco", true},
        {"0106", "Vorderseite", false},
        {"1106", "Front", false},
        {"2106", "Anverso", false},
        {"3106", "", true},
        {"0107",
         "R\xFC"
         "ckseite",
         false},
        {"1107", "Back", false},
        {"2107", "Reverso", false},
        {"3107", "", false},
        {"0108", "&Kopien:", false},
        {"1108", "&Copies:", false},
        {"2108", "&Copias:", false},
        {"3108", "", false},
        {"0116", "Weitere Informationen siehe README.HTM!", true},
        {"1116", "For more information see README.HTM!", true},
        {"2116", "Para m\xE1s informaci\xF3n vea: README.HTM!", true},
        {"3116", "Altre Informazioni vedi in README.HTM!", true},
        {"0134", "Hilfe...", true},
        {"1134", "Help...", true},
        {"2134", "Ayuda...", false},
        {"3134", "Aiuto...", true},
        {"0135", "&E-Mail an Quillmark", true},
        {"1135", "&Email to Quillmark", true},
        {"2135", "&Email a Quillmark", true},
        {"3135", "Posta &elettronica a Quillmark", true},
        {"0136", "&Quillmark's Homepage", true},
        {"1136", "&Quillmark's homepage", true},
        {"2136", "&P\xE1gina Web de Quillmark", false},
        {"3136", "&Quillmark\xB4s homepage", false},
        {"0137",
         "&\xDC"
         "ber...",
         true},
        {"1137", "&About...", true},
        {"2137", "&Acerca de...", true},
        {"3137", "&Sopra", true},
        {"0139", "M\xFCnzen", false},
        {"1139", "Coins", false},
        {"2139", "Monedas", false},
        {"3139", "", false},
    };
    // The section header is in lower case, and every line ends with CR LF.
    QByteArray table = "[lang]\r\n";
    for (const Line& l : lines)
        table += QByteArray(l.key) + " = " + l.value + (l.tab ? "\t" : "") + "\r\n";
    return table;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate makes the file hold exactly these bytes, whatever it held before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(LanguageTable, EmbeddedBytesExactly) {
    const QByteArray table = sys::findResource(res::language(), QStringLiteral("CUSTOM"), 1000);
    EXPECT_EQ(table, expectedTable());
    // There are 44 entries plus the header, hence 45 line ends.
    EXPECT_EQ(table.size(), 982);
    EXPECT_EQ(table.count("\r\n"), 45);
    // The count of LF equals the count of CR LF, so no line ends with a bare LF.
    EXPECT_EQ(table.count('\n'), 45);
    EXPECT_EQ(table.count('\t'), 24);
    EXPECT_FALSE(table.contains('\0'));
    EXPECT_TRUE(table.startsWith("[lang]\r\n"));
    EXPECT_TRUE(table.endsWith("Monedas\r\n3139 = \r\n"));
    // Re-encoding the text would change these counts of bytes above 127.
    EXPECT_EQ(table.count('\xFC'), 2);
    for (char special : {'\xDC', '\xF3', '\xB4'})
        EXPECT_EQ(table.count(special), 1);
    EXPECT_EQ(table.count('\xE1'), 2);
}

TEST(SaveResItemToDisk, WritesTheTableByteForByte) {
    ScriptedReporter reporter;
    const QString path = GetTempDir() + QStringLiteral("~tmp.lng");
    // A missing file sends the open down its creating path, which sets mode 0600.
    ASSERT_FALSE(QFile::exists(path));
    EXPECT_EQ(SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), path), 0);
    EXPECT_EQ(readFile(path), expectedTable());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(reporter.reports.empty());
    QFile::remove(path);
}

TEST(SaveResItemToDisk, OlderLongerFileKeepsItsTailAndLookupsStillWork) {
    ScriptedReporter reporter;
    LangFile = GetTempDir() + QStringLiteral("~tmp.lng");
    // The older file is longer than the 982-byte table, so a tail remains beyond it.
    const QByteArray older = "[lang]\r\n0103 = Alt\r\n" + QByteArray(3000, 'x');
    writeFile(LangFile, older);
    SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile);
    const QByteArray now = readFile(LangFile);
    const QByteArray table = expectedTable();
    // The open does not truncate, so the size stays that of the older file.
    ASSERT_EQ(now.size(), older.size());
    EXPECT_EQ(now.left(table.size()), table);
    EXPECT_EQ(now.mid(table.size()), older.mid(table.size()));
    // Lookups still find keys of the new table despite the leftover tail.
    EXPECT_EQ(GetLang(103), QStringLiteral("Drucken"));
    EXPECT_EQ(GetLang(2139), QStringLiteral("Monedas"));
    EXPECT_TRUE(reporter.reports.empty());
    QFile::remove(LangFile);
}

TEST(SaveResItemToDisk, RefusesWhatIsNoOwnRegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("~tmp.lng"));
    const QString target = dir.filePath(QStringLiteral("target"));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int32_t error;
        int32_t line;
        std::function<void()> check;
    };
    // Each case prepares the path, then names the expected error, the failing step, and a check of
    // what must remain. The open does not follow links and refuses directories, so the link target
    // and the directory stay untouched.
    const Case cases[] = {
        {"symbolic link to a file",
         [&] {
             writeFile(target, "keep me");
             QFile::link(target, path);
         },
         75, 50020,
         [&] {
             EXPECT_EQ(readFile(target), QByteArray("keep me"));
             EXPECT_TRUE(QFileInfo(path).isSymLink());
         }},
        {"symbolic link to nowhere", [&] { QFile::link(target, path); }, 75, 50020,
         [&] { EXPECT_FALSE(QFile::exists(target)); }},
        {"directory", [&] { QDir(dir.path()).mkdir(QStringLiteral("~tmp.lng")); }, 75, 50020,
         [&] { EXPECT_TRUE(QFileInfo(path).isDir()); }},
        {"missing folder", [] {}, 76, 50020, [] {}},
        {"missing resource", [] {}, 326, 50010, [&] { EXPECT_FALSE(QFile::exists(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier case left (target, file, directory), so each case starts from an
        // empty folder.
        QFile::remove(target);
        QFile::remove(path);
        QDir(dir.path()).rmdir(QStringLiteral("~tmp.lng"));
        c.prepare();
        ScriptedReporter reporter;
        const bool missingFolder = std::string(c.what) == "missing folder";
        const int16_t id = std::string(c.what) == "missing resource" ? 999 : 1000;
        // The missing-folder case writes into a subfolder that does not exist.
        const QString where = missingFolder ? dir.filePath(QStringLiteral("no/~tmp.lng")) : path;
        // result starts at 0, so a trapped failure still returns 0.
        EXPECT_EQ(SaveResItemToDisk(id, QStringLiteral("CUSTOM"), where), 0);
        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0].module, QStringLiteral("ModResFiles"));
        EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("SaveResItemToDisk"));
        EXPECT_EQ(reporter.reports[0].error.number, c.error);
        EXPECT_EQ(reporter.reports[0].error.line, c.line);
        c.check();
    }
}

TEST(SaveResItemToDisk, RefusesAnotherUsersFile) {
    // Handing a file to another user needs root rights.
    if (!rt::testing::canRunAsRoot("handing a file to another user"))
        GTEST_SKIP() << "handing a file to another user needs root";
    ScriptedReporter reporter;
    const QString path = GetTempDir() + QStringLiteral("~tmp.lng");
    writeFile(path, "planted");
    // The owner becomes a different user id, so the ownership check after the open refuses the
    // file.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), path);
    // The open does not empty the file, and the refusal comes before any write, so the planted
    // bytes remain.
    EXPECT_EQ(readFile(path), QByteArray("planted"));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].error.number, 75);
    QFile::remove(path);
}

TEST(SaveResItemToDisk, IgnoringTheFailedOpenGoesOnWithoutWriting) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~tmp.lng"));
    QDir(dir.path()).mkdir(QStringLiteral("~tmp.lng"));
    // Ignore the failed open: the write then has no file (52), the close nothing to do.
    ScriptedReporter reporter({rt::Ignore, rt::Ignore});
    EXPECT_EQ(SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), path), 0);
    // With both answers Ignore, the body goes on after each report, yet only the open and the
    // write report anything.
    ASSERT_EQ(reporter.reports.size(), 2u);
    EXPECT_EQ(reporter.reports[0].error.line, 50020);
    EXPECT_EQ(reporter.reports[1].error.number, 52);
    EXPECT_EQ(reporter.reports[1].error.line, 50030);
}
