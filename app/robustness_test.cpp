// The program's outside inputs in bad forms: plug-in files, the language file, the settings file
// and a missing printer. Nothing may crash or hang; every failure is one the program reports (or,
// where it is documented to be silent, passes over) and the program goes on.
#include "app/Allgemein.h"
#include "app/Globals.h"
#include "app/Language.h"
#include "app/ModResFiles.h"
#include "app/modRegDLL.h"
#include "app/testing/frmLorvexTesting.h"
#include "platform/com/Com.h"
#include "platform/com/Registry.h"
#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/Errors.h"
#include "platform/runtime/testing/Files.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/App.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using rt::testing::readFile;
using rt::testing::ScriptedReporter;

namespace {

// Registers the application environment with GoogleTest during static initialisation, so it is in
// place before any test runs; GoogleTest takes ownership, and the pointer is kept only so that the
// call is made.
const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new forms::testing::TestAppEnvironment);

using rt::testing::errorOf;
using rt::testing::Watchdog;

// Read on each call; an unset variable gives an empty string, and the paths built on it then start
// at "/".
QString binDir() {
    return qEnvironmentVariable("LORVEX_BIN_DIR");
}

// Truncate makes a shorter content replace a longer file completely; a failed ASSERT here returns
// only from writeFile, so the calling test carries on after the failure is recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// --- Plug-in files ---------------------------------------------------------------------------

namespace {

// A program folder of its own: the platform libraries, which a plug-in finds beside itself.
QString programFolder(const QTemporaryDir& dir) {
    // A fresh temporary folder holds none of these names, so each copy can succeed; a failed copy
    // is recorded, but the folder is still returned.
    for (const char* library : {"liblorvexruntime.so", "liblorvexsystem.so", "liblorvexcom.so.1"})
        EXPECT_TRUE(QFile::copy(binDir() + QLatin1Char('/') + QLatin1String(library),
                                dir.filePath(QLatin1String(library))));
    return dir.path();
}

// What the program does with one file of its folder: register it, create its object and load
// its sheet. 0 when the sheet came out whole, else the run-time error of the creation.
int32_t registerAndLoad(const QString& path, QSize* sheetSize) {
    // Registers first, so the creation below goes through the registration just made; errorOf
    // returns the number of the run-time error raised inside the lambda, or 0.
    RegServe(path, true);
    return errorOf([&] {
        auto object = com::CreateObject(QStringLiteral("Lorvex1.clsPicture"));
        // Both arguments are 16-bit ones; sheetSize is written only when GetPicture returns a
        // picture, so on an error the caller's QSize keeps its default.
        auto sheet = com::pictureOf(
            com::CallByName(object.get(), QStringLiteral("GetPicture"),
                            {com::Variant::fromInt16(1), com::Variant::fromInt16(1)}));
        *sheetSize = QSize(sheet->width(), sheet->height());
    });
}

} // namespace

// Seven cut lengths, each tried twice: the library cut before it is registered, and the whole
// library registered and then cut in place.
TEST(PluginFileInBadForm, ACutLibraryIsRefusedOrWorksAndNeverEndsTheProgram) {
    const QByteArray whole = readFile(binDir() + QStringLiteral("/Lorvex1.dll"));
    // Well above 100000 bytes, size/64 lies past the first 1562 bytes, so each fraction is a cut
    // of its own beyond the fixed 0 and 64.
    ASSERT_GT(whole.size(), 100000);
    QSize wholeSheet;
    {
        QTemporaryDir dir;
        const QString path = programFolder(dir) + QStringLiteral("/Lorvex1.dll");
        writeFile(path, whole);
        ASSERT_EQ(registerAndLoad(path, &wholeSheet), 0);
        RegServe(path, false);
    }
    struct Case {
        qsizetype length;
        bool mustFail; // cut inside what the loader maps
    };
    // Cuts of 0, 64, 4096 or a 64th must fail; an 8th, a half, or all but one byte may still load,
    // and then the sheet must equal the whole one.
    const Case cases[] = {{0, true},
                          {64, true},
                          {4096, true},
                          {whole.size() / 64, true},
                          {whole.size() / 8, false},
                          {whole.size() / 2, false},
                          {whole.size() - 1, false}};
    for (const Case& c : cases) {
        for (const bool cutAfterRegistration : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.length << " of " << whole.size() << " bytes, cut "
                         << (cutAfterRegistration ? "after" : "before") << " registration");
            // Removing the registration store means no registration from the previous case points
            // into a folder that is gone.
            QFile::remove(com::registry::storePath());
            QTemporaryDir dir;
            const QString path = programFolder(dir) + QStringLiteral("/Lorvex1.dll");
            // In the cut-after case the whole bytes go first, so that the registration below
            // succeeds before the file shrinks.
            writeFile(path, cutAfterRegistration ? whole : whole.left(c.length));
            if (cutAfterRegistration) {
                RegServe(path, true);
                ASSERT_TRUE(com::classOfProgId(QStringLiteral("Lorvex1.clsPicture")));
                // Truncates in place, so the stored registration now names a file shorter than the
                // one that was registered.
                ASSERT_TRUE(QFile::resize(path, c.length));
            }
            // Together with the check below, any load taking 3 s or more counts as a hang.
            const auto started = std::chrono::steady_clock::now();
            QSize sheet;
            const int32_t error = registerAndLoad(path, &sheet);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
            // A cut that was allowed to work but did not may fail only with CantCreateObject,
            // never with any other error.
            if (c.mustFail || error != 0) {
                EXPECT_EQ(error, rt::err::CantCreateObject);
            } else {
                EXPECT_EQ(sheet, wholeSheet);
            }
            // Unregistering and releasing unused libraries keeps a cut library of this case from
            // serving the next one.
            RegServe(path, false);
            com::FreeUnusedLibraries();
        }
    }
}

// --- The language file -----------------------------------------------------------------------

TEST(LanguageFileInBadForm, StartUpWritesOrReportsAndLookupsNeverBlock) {
    // One fixed name in the temporary folder; each case plants something different under it.
    const QString path = GetTempDir() + QStringLiteral("~tmp.lng");
    QTemporaryDir elsewhere;
    const QString goodCopy = elsewhere.filePath(QStringLiteral("table.lng"));
    // A good table is written elsewhere first; the last case links to this copy.
    LangFile = goodCopy;
    ASSERT_EQ(SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), goodCopy), 0);

    const QString printDe = QStringLiteral("Drucken");
    struct Case {
        const char* what;
        std::function<void()> plant;
        int32_t writeError; // reported by the start-up's write, 0 for none
        QString text;       // what the lookup of text 103 then gives
    } cases[] = {
        {"missing", [] {}, 0, printDe},
        {"a directory", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, 75, {}},
        {"a named pipe",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         75,
         {}},
        {"a link to a device that never ends",
         [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         75,
         {}},
        {"a link to nowhere",
         [&] { ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("gone")), path)); },
         75,
         {}},
        // The file is neither written nor read through the link.
        {"a link to a copy of the table",
         [&] { ASSERT_TRUE(QFile::link(goodCopy, path)); },
         75,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QFileInfo::isDir follows links, so a link to a folder must go through QFile::remove;
        // only a real folder is removed with rmdir.
        QFileInfo existing(path);
        if (existing.isDir() && !existing.isSymLink())
            QDir().rmdir(path);
        else
            QFile::remove(path);
        c.plant();
        // Three Ignore answers, one for each report the write may raise in a case.
        ScriptedReporter reporter({rt::Ignore, rt::Ignore, rt::Ignore});
        // Bounds the case in time, since reading the pipe or the endless device could otherwise
        // block.
        Watchdog watchdog(30);
        LangFile = path;
        // The write gives 0 even when it fails; its failure arrives only through the reporter.
        EXPECT_EQ(SaveResItemToDisk(1000, QStringLiteral("CUSTOM"), LangFile), 0);
        if (c.writeError) {
            ASSERT_FALSE(reporter.reports.empty());
            EXPECT_EQ(reporter.reports[0].error.number, c.writeError);
            EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("SaveResItemToDisk"));
            // The report names the file.
            EXPECT_TRUE(reporter.reports[0].error.description.contains(path))
                << reporter.reports[0].error.description.toStdString();
        } else {
            EXPECT_TRUE(reporter.reports.empty());
        }
        // Counting the reports here lets the check below see whether either lookup added one.
        const size_t reportsAfterWrite = reporter.reports.size();
        // The offset is added to the text number: 0 + 103 gives the German "Drucken", and 1000 +
        // 107 the English "Back"; after a failed write both lookups give an empty string.
        EXPECT_EQ(GetLang(0 + 103), c.text);
        EXPECT_EQ(GetLang(1000 + 107), c.text.isEmpty() ? QString() : QStringLiteral("Back"));
        EXPECT_EQ(reporter.reports.size(), reportsAfterWrite) << "a lookup reported something";
    }
    QFile::remove(path);
}

// --- The settings file -----------------------------------------------------------------------

namespace {

QString settingsFile() {
    // Set by the test environment, so the file lies apart from the user's real settings.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini");
}

// The stored language as the start-up reads it: the offset, or the run-time error raised.
struct Read {
    int16_t offset = 0;
    int32_t error = 0;
};
// When the read raises an error, the assignment never happens and the offset stays 0.
Read readStored() {
    Read r;
    r.error = errorOf([&] { r.offset = readLanguageSetting(); });
    return r;
}

} // namespace

TEST(SettingsFileInBadForm, GarbageGivesAnOffsetOrAConversionError) {
    sys::App::setTitle(QStringLiteral("Lorvex"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile()).path()));
    struct Case {
        const char* what;
        QByteArray content;
        int16_t offset;
        int32_t error;
    };
    // Section and key match only in their own case, and an unclosed header or quote still finds
    // the key. Surrounding blanks are dropped, and an invalid stored value reads as 0 with no
    // error. A value above the 16-bit maximum, such as 99999, raises Overflow.
    const Case cases[] = {
        {"empty file", "", 0, 0},
        {"key outside any section", "Sprache=1000\n", 0, 0},
        {"section and key in other case", "[optionen]\nsprache=1000\n", 0, 0},
        {"unclosed section header", "[Optionen\nSprache=1000\n", 1000, 0},
        {"blanks around the equals sign", "[Optionen]\r\nSprache = 2000 \r\n", 2000, 0},
        {"empty value", "[Optionen]\nSprache=\n", 0, rt::err::TypeMismatch},
        {"a list", "[Optionen]\nSprache=1000, 2000\n", 0, rt::err::TypeMismatch},
        {"bytes that are no text", "[Optionen]\nSprache=\xFF\xFE\x01\n", 0, rt::err::TypeMismatch},
        {"an escaped NUL", "[Optionen]\nSprache=1000\\0x\n", 0, rt::err::TypeMismatch},
        {"a stored object of another type",
         "[Optionen]\nSprache=@Variant("
         "\\0\\0\\0\\x7f\\0\\0\\0\\x5QSize\\0\\0\\0\\0\\x1\\0\\0\\0\\x2)\n",
         0, rt::err::TypeMismatch},
        {"a damaged stored object", "[Optionen]\nSprache=@Variant(\\x1\\x2\n", 0,
         rt::err::TypeMismatch},
        {"an invalid stored value", "[Optionen]\nSprache=@Invalid()\n", 0, 0},
        {"beyond 16 bits", "[Optionen]\nSprache=99999\n", 0, rt::err::Overflow},
        {"unclosed quote", "[Optionen]\nSprache=\" 1000\n", 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(settingsFile(), c.content);
        const Read r = readStored();
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.offset, c.offset);
    }

    // Random bytes, some behind the right section and key: an offset, 13 or 6, never more.
    std::mt19937 random(5150u);
    for (int n = 0; n < 400; ++n) {
        // Odd n get the right section and key, and n = 1, 5, 9 … also open a stored object; even n
        // are random bytes only.
        QByteArray bytes = n % 2 ? QByteArray("[Optionen]\nSprache=") : QByteArray();
        if (n % 4 == 1)
            bytes += "@Variant(";
        // 0 to 300 random bytes, so the empty value is among the cases.
        const int length = std::uniform_int_distribution<int>(0, 300)(random);
        for (int i = 0; i < length; ++i)
            bytes += char(std::uniform_int_distribution<int>(0, 255)(random));
        SCOPED_TRACE(n);
        writeFile(settingsFile(), bytes);
        const Read r = readStored();
        EXPECT_TRUE(r.error == 0 || r.error == rt::err::TypeMismatch ||
                    r.error == rt::err::Overflow)
            << r.error;
    }
}

TEST(SettingsFileInBadForm, SomethingElseInPlaceOfTheFileNeverBlocksAndFailuresRaise75) {
    sys::App::setTitle(QStringLiteral("Lorvex"));
    const QString file = settingsFile();
    const QString folder = QFileInfo(file).path();
    QTemporaryDir elsewhere;
    // The file the last case's link points to.
    const QString target = elsewhere.filePath(QStringLiteral("dotfiles-Lorvex.ini"));
    const QByteArray fifo = QFile::encodeName(file);
    struct Case {
        const char* what;
        std::function<void()> plant;
        int32_t readError;  // raised by the start-up's read
        int32_t writeError; // raised by a language button's write
    } cases[] = {
        {"a directory in place of the file", [&] { ASSERT_TRUE(QDir().mkpath(file)); }, 75, 75},
        {"a plain file in place of the folder", [&] { writeFile(folder, "not a folder"); }, 0, 75},
        {"a named pipe",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
         },
         75, 75},
        {"a link to a device",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), file));
         },
         75, 75},
        {"a link to a regular file",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             // " 2000" is read without error, so that case expects read error 0.
             writeFile(target, "[Optionen]\nSprache= 2000\n");
             ASSERT_TRUE(QFile::link(target, file));
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both removals run, so a plain file planted where the folder belongs is gone as well as a
        // real folder.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        c.plant();
        Watchdog watchdog(30);
        EXPECT_EQ(readStored().error, c.readError);
        // Raised rather than reported, so errorOf catches the number.
        EXPECT_EQ(errorOf([] { saveLanguageSetting(1000); }), c.writeError);
        const QFileInfo after(file);
        // Only the link to a regular file succeeds; its second read and the target's bytes show
        // that 1000 went into the target.
        if (c.writeError == 0) {
            // Written through the link; the link stays.
            EXPECT_TRUE(after.isSymLink());
            EXPECT_EQ(readStored().offset, 1000);
            QFile stored(target);
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_TRUE(stored.readAll().contains("1000"));
        } else {
            // Nothing was put in the place of what stands there.
            EXPECT_FALSE(after.isFile() && !after.isSymLink());
        }
    }
    QDir(folder).removeRecursively();
    QFile::remove(folder);
}

// A write that fails (a folder in the file's place, a full disk) is reported, never dropped.
TEST(SettingsFileInBadForm, FailedWriteNamesTheFileThroughTheCallersTrap) {
    sys::App::setTitle(QStringLiteral("Lorvex"));
    const QString file = settingsFile();
    const QString folder = QFileInfo(file).path();
    struct Case {
        const char* what;
        std::function<void()> plant;
        rlim_t sizeLimit; // 0: none
    } cases[] = {
        {"a folder in the file's place", [&] { ASSERT_TRUE(QDir().mkpath(file)); }, 0},
        {"a full disk", [&] { writeFile(file, "[Optionen]\nSprache= 0\n"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so only what it plants stands where the file
        // belongs.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        c.plant();
        // One report is expected, answered with Ignore.
        ScriptedReporter reporter({rt::Ignore});
        {
            // Inside the optional the limit lives only in this block, so it has ended before the
            // checks below; one byte is less than the file the full-disk case planted.
            std::optional<rt::testing::FileSizeLimit> limit;
            if (c.sizeLimit) {
                ASSERT_TRUE(limit.emplace(c.sizeLimit).set());
            }
            rt::Trap trap{"frmLorvex", "PicBut_click"};
            trap.body([&] { trap.line(50130, [&] { saveLanguageSetting(1000); }); });
        }
        ASSERT_EQ(reporter.reports.size(), 1u);
        EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("PicBut_click"));
        EXPECT_EQ(reporter.reports[0].error.number, 75);
        EXPECT_EQ(reporter.reports[0].error.line, 50130);
        EXPECT_TRUE(reporter.reports[0].error.description.contains(file))
            << reporter.reports[0].error.description.toStdString();
    }
    QDir(folder).removeRecursively();
}

// --- No printer ------------------------------------------------------------------------------

namespace {

// Every request raises the printer error, as without a default printer.
std::unique_ptr<forms::testing::RecordingPrinter> missingPrinter() {
    // With fail set, every request to this printer raises the printer error.
    auto printer = std::make_unique<forms::testing::RecordingPrinter>();
    printer->fail = true;
    return printer;
}

} // namespace

TEST(NoPrinter, TheWindowReportsAndGoesOnWhateverTheChoice) {
    struct Case {
        int16_t choice;
        // The procedures expected to report; any other procedure, or any other error, fails the
        // case.
        std::set<std::string> reportingProcedures;
    };
    // Going on reaches the margins' request in DruckRand; leaving ScaleFactor at its first
    // request never calls it.
    for (const Case& c : {Case{rt::Ignore, {"DruckRand", "ScaleFactor", "positionieren"}},
                          Case{rt::Leave, {"ScaleFactor", "positionieren"}}}) {
        const int16_t choice = c.choice;
        SCOPED_TRACE(choice == rt::Ignore ? "go on after each error" : "leave each procedure");
        // Installed before the form exists, so every printer request of its procedures meets the
        // failing printer; it is cleared only after the form is gone.
        forms::setPrinter(missingPrinter());
        ScriptedReporter reporter;
        // Every report, however many there are, is answered with the case's choice.
        reporter.otherwise = choice;
        {
            Watchdog watchdog(60);
            frmLorvexTesting form;
            // Calls the sizing steps directly and then through resizing, showing, all eleven
            // options and a minimise and restore, so each path that may ask the printer runs at
            // least once.
            form.SizeNotes();
            form.NoteIndex = 1;
            form.ScaleFactor();
            form.resize(800, 600);
            form.show();
            form.resize(1000, 700);
            for (int16_t k = 0; k <= 10; ++k)
                form.optIndex(k).setValue(true);
            form.setWindowState(Qt::WindowMinimized);
            form.setWindowState(Qt::WindowNoState);
            EXPECT_TRUE(form.isVisible());
        }
        forms::setPrinter(nullptr);

        // Only the printer error is reported, by the procedures that ask the printer; the values
        // it leaves unset cause no further error.
        ASSERT_FALSE(reporter.reports.empty());
        std::set<std::string> procedures;
        for (const auto& r : reporter.reports) {
            EXPECT_EQ(r.error.number, rt::err::PrinterError) << r.procedure.toStdString();
            procedures.insert(r.procedure.toStdString());
        }
        EXPECT_EQ(procedures, c.reportingProcedures);
        // A cap on the count catches a report that repeats without end.
        EXPECT_LT(reporter.reports.size(), 2000u);
    }
}
