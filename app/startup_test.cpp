// The main window's start-up, plug-in host, texts and shut-down, run on real plug-in libraries
// copied into a temporary program folder.
#include "app/frmInfo.h"
#include "app/testing/FreshProgram.h"
#include "app/testing/frmLorvexTesting.h"
#include "errreport/ErrPtnr.h"

#include "app/Globals.h"
#include "app/modRegDLL.h"
#include "platform/com/Com.h"
#include "platform/com/Module.h"
#include "platform/com/Registry.h"
#include "platform/forms/Printer.h"
#include "platform/forms/testing/ModalDriver.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/testing/ScriptedReporter.h"
#include "platform/system/App.h"
#include "platform/system/PrivateFolder.h"
#include "platform/system/RegistrationHelper.h"
#include "platform/system/Settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using rt::testing::ScriptedReporter;

// Readable values in failure messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kFixtures = QStringLiteral(LORVEX_FIXTURE_DIR);
const QString kArtwork = QStringLiteral(LORVEX_ARTWORK_DIR);
QString binDir() {
    return qEnvironmentVariable("LORVEX_BIN_DIR");
}
QString tmpDir() {
    return qEnvironmentVariable("TMPDIR");
}
QString settingsFile() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lorvex/Lorvex.ini");
}
// The language table goes to the user's private folder, not to $TMPDIR.
QString tmpLng() {
    return sys::privateFolder() + QStringLiteral("/~tmp.lng");
}
QString registrationLog() {
    return tmpDir() + QStringLiteral("/registrations.log");
}

// Where a plug-in file of a test comes from: the program's build folder, the fixtures, or the
// library that logs its registrations.
QString sourceOf(const QString& name) {
    if (name == QLatin1String("RegNamed.dll"))
        return QStringLiteral(LORVEX_REGNAMED);
    if (name.startsWith(QLatin1String("Reg")))
        return QStringLiteral(REGSERVE_FIXTURES) + u'/' + name;
    if (QFile::exists(binDir() + u'/' + name))
        return binDir() + u'/' + name;
    return kFixtures + u'/' + name;
}

QImage sheet(int build) {
    return QImage(kArtwork + QStringLiteral("/sheet_Lorvex%1.jpg").arg(build))
        .convertToFormat(QImage::Format_RGB32);
}
bool showsSheet(const frmLorvexTesting& form, int build) {
    return form.clpPics.Picture().convertToFormat(QImage::Format_RGB32) == sheet(build);
}

bool resolves(const QString& progId) {
    return com::classOfProgId(progId).has_value();
}

QStringList entries(const frmLorvexTesting& form) {
    QStringList list;
    for (int i = 0; i < form.cmbAuswahl->ListCount(); ++i)
        list << form.cmbAuswahl->List(i);
    return list;
}

// The platform's libraries, which a copy of the program needs beside it.
constexpr const char* PlatformLibraries[] = {"liblorvexruntime.so", "liblorvexsystem.so",
                                             "liblorvexcom.so.1", "liblorvexforms.so"};

// A program folder: the platform libraries, then plug-in files copied under the names given
// ("as" of {from, as}; an empty "as" keeps the name).
using Files = std::vector<std::pair<QString, QString>>;
struct ProgramFolder {
    QTemporaryDir dir;
    explicit ProgramFolder(const Files& files) {
        for (const char* library : PlatformLibraries)
            EXPECT_TRUE(QFile::copy(binDir() + QLatin1Char('/') + QLatin1String(library),
                                    dir.filePath(QLatin1String(library))));
        for (const auto& [from, as] : files)
            EXPECT_TRUE(QFile::copy(sourceOf(from), dir.filePath(as.isEmpty() ? from : as)))
                << qPrintable(from);
        sys::App::setPathForTesting(dir.path());
    }
    // Registrations are undone while the files are still there (the helper loads each one),
    // so none leaks into the next case; the window's own closing steps come too late for that.
    ~ProgramFolder() {
        {
            const RegistrationRun run;
            for (const QString& name :
                 QDir(dir.path()).entryList({QStringLiteral("Lorvex*.dll")}, QDir::Files))
                RegServe(dir.filePath(name), false);
        }
        sys::App::setPathForTesting(QString());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Runs the window's load as the program does. The person at the screen meets the about box,
// may use it (inBox), and closes it with its OK button.
void startUp(frmLorvexTesting& form, const std::function<void(frmInfo&)>& inBox = {}) {
    bool seen = false;
    forms::testing::ModalDriver driver(15000);
    driver.closingLeftovers().when([](QWidget* w) { return qobject_cast<frmInfo*>(w) != nullptr; },
                                   [&](QWidget* w) {
                                       seen = true;
                                       auto* box = static_cast<frmInfo*>(w);
                                       if (inBox)
                                           inBox(*box);
                                       QTest::mouseClick(box->ok, Qt::LeftButton);
                                   });
    form.Form_Load();
    EXPECT_TRUE(seen) << "no about box";
}

// The test's own copy of the program's globals and settings, fresh for every case.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        forms::testing::testApp();
        apptest::freshProgram();
        QFile::remove(settingsFile());
        QFile::remove(tmpLng());
        QFile::remove(registrationLog());
        qputenv("LORVEX_REGISTRATION_LOG", QFile::encodeName(registrationLog()));
        form = std::make_unique<frmLorvexTesting>();
    }
    void TearDown() override {
        // The program's own closing steps, short of ending the process.
        if (!AppPath.isEmpty()) {
            int16_t cancel = 0;
            form->Form_QueryUnload(cancel, 1);
        }
        form.reset();
    }
    std::vector<std::pair<QString, int32_t>> reported() const {
        std::vector<std::pair<QString, int32_t>> r;
        for (const auto& report : reporter.reports) {
            EXPECT_EQ(report.module, QStringLiteral("frmLorvex"));
            r.emplace_back(report.procedure, report.error.number);
        }
        return r;
    }

    ScriptedReporter reporter;
    std::unique_ptr<frmLorvexTesting> form;
};

} // namespace

// --- The start ----------------------------------------------------------------------------

using StartUp = Window;

TEST_F(StartUp, AboutBoxFirstThenTheThreeCurrenciesAndTheFrontOfValueOne) {
    ProgramFolder folder(Files{{"Lorvex1.dll", ""}, {"Lorvex2.dll", ""}, {"Lorvex3.dll", ""}});
    startUp(*form, [&](frmInfo&) {
        // Nothing of the main window yet but its caption and texts; no plug-in touched.
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Lorvex  2.10.0244"));
        EXPECT_EQ(form->cmbAuswahl->ListCount(), 0);
        EXPECT_FALSE(resolves("Lorvex1.clsPicture"));
        EXPECT_EQ(form->cmbSide->List(0), QStringLiteral("Vorderseite"));
    });

    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lorvex  2.10.0244"));
    EXPECT_EQ(entries(*form), (QStringList{"Brindel", "Scalu", "Pimbo"}));
    EXPECT_EQ(form->cmbAuswahl->ListIndex(), 0);
    EXPECT_EQ(form->clpPics.Picture().size(), QSize(900, 2320));
    EXPECT_TRUE(showsSheet(*form, 1));
    EXPECT_EQ(form->NoteIndex, 1);
    EXPECT_EQ(form->NoteSide, 0);
    EXPECT_EQ(form->cmbSide->ListIndex(), 0);
    EXPECT_TRUE(form->optIndex(1).Value());
    EXPECT_EQ(AppPath, folder.dir.path());

    // Registered for the run, and no plug-in object or picture outlives its operation.
    for (const char* name : {"Lorvex1", "Lorvex2", "Lorvex3"}) {
        EXPECT_TRUE(resolves(QLatin1String(name) + QStringLiteral(".clsPicture"))) << name;
        EXPECT_EQ(com::liveObjectCount(folder.path(QLatin1String(name) + QStringLiteral(".dll"))),
                  0)
            << name;
    }
    // Nothing stored; the language table written.
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(QFile::exists(tmpLng()));
}

TEST_F(StartUp, NoPluginFileReportsTheEmptyListOnceAndStillOpens) {
    ProgramFolder folder(Files{});
    reporter.answers = {rt::Ignore};
    startUp(*form);
    // One report in all: the empty page draws without complaint.
    const auto& load = reporter.reports;
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].procedure, QLatin1String("Form_Load"));
    EXPECT_EQ(load[0].error.number, 380);
    EXPECT_EQ(load[0].error.line, 50100);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->cmbAuswahl->ListCount(), 0);
    EXPECT_TRUE(form->clpPics.Picture().isNull());
    EXPECT_TRUE(form->optIndex(1).Value());
}

// --- The plug-in host on bad and unusual files ------------------------------------------------

struct HostCase {
    const char* name;
    Files files;
    std::deque<int16_t> answers;
    QStringList entries;
    std::vector<std::pair<QString, int32_t>> reports;
    // Entry chosen after the start -> the sheet build it must show.
    std::vector<std::pair<int, int>> sheets;
};

void PrintTo(const HostCase& c, std::ostream* os) {
    *os << c.name;
}

class Host : public Window, public ::testing::WithParamInterface<HostCase> {};

TEST_P(Host, ListsTheAcceptedFilesAndLoadsEachEntrysOwnSheet) {
    const HostCase& c = GetParam();
    ProgramFolder folder(c.files);
    reporter.answers = c.answers;
    startUp(*form);
    EXPECT_EQ(entries(*form), c.entries);
    EXPECT_EQ(reported(), c.reports);
    EXPECT_TRUE(form->isVisible());
    for (const auto& [entry, build] : c.sheets) {
        form->cmbAuswahl->setListIndex(entry);
        EXPECT_TRUE(showsSheet(*form, build)) << "entry " << entry;
    }
    EXPECT_EQ(reported(), c.reports) << "choosing an entry reported something";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Host,
    ::testing::Values(
        HostCase{"TextFileNamedLikeAPlugin",
                 {{"LorvexText.dll", "Lorvex9.dll"}, {"Lorvex3.dll", ""}},
                 {rt::Ignore},
                 {"Pimbo"},
                 {{"AddPicture", 429}},
                 {{0, 3}}},
        HostCase{"LibraryWithoutExports",
                 {{"LorvexNoExports.dll", ""}, {"Lorvex3.dll", ""}},
                 {rt::Ignore},
                 {"Pimbo"},
                 {{"AddPicture", 429}},
                 {{0, 3}}},
        HostCase{"IdentifierOfTheFirstDotDoesNotResolve",
                 {{"Lorvex1.old.dll", ""}, {"Lorvex3.dll", ""}},
                 {rt::Ignore},
                 {"Pimbo"},
                 {{"AddPicture", 429}},
                 {{0, 3}}},
        HostCase{"TwoPluginsWithOneDisplayName",
                 {{"LorvexTwinA.dll", ""}, {"LorvexTwinB.dll", ""}},
                 {},
                 {"Twin", "Twin"},
                 {},
                 {{1, 2}, {0, 1}}},
        // The rejected file sits at list position 2: entry 2 is the file at position 3.
        HostCase{"RejectedFileBetweenAcceptedOnes",
                 {{"Lorvex1.dll", ""},
                  {"Lorvex3.dll", ""},
                  {"LorvexLower.dll", ""},
                  {"LorvexTwinB.dll", ""}},
                 {},
                 {"Brindel", "Pimbo", "Twin"},
                 {},
                 {{2, 2}, {1, 3}, {0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, LowerCaseTagIsRegisteredAndUnregisteredButNotListed) {
    ProgramFolder folder(Files{{"LorvexLower.dll", ""}, {"Lorvex3.dll", ""}});
    startUp(*form);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(entries(*form), QStringList{"Pimbo"});
    EXPECT_TRUE(resolves("LorvexLower.clsPicture"));
    int16_t cancel = 0;
    form->Form_QueryUnload(cancel, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(resolves("LorvexLower.clsPicture"));
    EXPECT_FALSE(resolves("Lorvex3.clsPicture"));
}

TEST_F(StartUp, SheetThatIsNoPictureIsReportedOnceAndTheClipKeepsTheLastSheet) {
    ProgramFolder folder(Files{{"Lorvex3.dll", ""}, {"LorvexBadSheet.dll", ""}});
    startUp(*form);
    ASSERT_EQ(form->cmbAuswahl->ListCount(), 2);
    EXPECT_TRUE(reporter.reports.empty());
    // Leaving the procedure or going on after the failed call: one report either way.
    for (const int16_t answer : {rt::Leave, rt::Ignore}) {
        SCOPED_TRACE(answer);
        form->cmbAuswahl->setListIndex(0);
        reporter.reports.clear();
        reporter.answers = {answer};
        form->cmbAuswahl->setListIndex(1);
        EXPECT_EQ(reported(), (std::vector<std::pair<QString, int32_t>>{{"CreatePicture", 481}}));
        EXPECT_TRUE(showsSheet(*form, 3));
    }
}

// Another copy of the program registers the identifier of a file whose creation just failed,
// while its report is open: the kind check then passes, but the file is never listed under the
// name of the file before it.
TEST_F(StartUp, FailedCreationNeverListsThePreviousFilesObject) {
    ProgramFolder folder(Files{{"Lorvex1.dll", ""}, {"Lorvex3.dll", "Lorvex2.x.dll"}});
    const QString other = binDir() + QStringLiteral("/Lorvex2.dll");
    reporter.answers = {rt::Ignore, rt::Ignore};
    reporter.whileOpen = [&](const ScriptedReporter::Report& r) {
        if (r.error.number == 429)
            RegServe(other, true);
    };
    startUp(*form);
    RegServe(other, false);
    EXPECT_EQ(entries(*form), QStringList{"Brindel"});
    // The listing object is gone with the failed creation: "Info" finds none.
    EXPECT_EQ(reported(),
              (std::vector<std::pair<QString, int32_t>>{{"AddPicture", 429}, {"AddPicture", 91}}));
}

// A registration that outlasts the wait is ended, also while the user takes his time over the
// report of the failed creation: it never lands, so neither the previous file's name nor a
// second report follows, whether the slow file comes after the others or first.
struct LateCase {
    const char* name;
    Files files;
    QStringList entries;
};
void PrintTo(const LateCase& c, std::ostream* os) {
    *os << c.name;
}
class LateRegistration : public Window, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateRegistration, IsGivenUpAfter5000msAndNeverLands) {
    const LateCase& c = GetParam();
    ProgramFolder folder(c.files);
    reporter.answers = {rt::Ignore};
    // Measured from the slow file's registration request to its report: the wait, then the
    // failed creation.
    QElapsedTimer clock;
    sys::setRegistrationRequestObserverForTesting([&](const QByteArray& path) {
        if (path.endsWith("/LorvexSlow.dll"))
            clock.start();
    });
    qint64 reportedAfter = -1;
    // The slow registration would land 7 s after it began, 2 s into the open report: the report
    // stays open until 7.5 s after the request.
    reporter.whileOpen = [&](const ScriptedReporter::Report&) {
        reportedAfter = clock.isValid() ? clock.elapsed() : -1;
        while (clock.isValid() && clock.elapsed() < 5000 + 2500 &&
               !resolves("LorvexSlow.clsPicture"))
            QThread::msleep(10);
    };
    startUp(*form);
    sys::setRegistrationRequestObserverForTesting({});
    EXPECT_GE(reportedAfter, 5000);
    EXPECT_LT(reportedAfter, 5000 + 1900);
    EXPECT_EQ(reported(), (std::vector<std::pair<QString, int32_t>>{{"AddPicture", 429}}));
    EXPECT_EQ(entries(*form), c.entries);
    EXPECT_FALSE(resolves("LorvexSlow.clsPicture"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LateRegistration,
    ::testing::Values(
        LateCase{
            "SlowFileLast",
            {{"Lorvex1.dll", ""}, {"Lorvex2.dll", ""}, {"Lorvex3.dll", ""}, {"LorvexSlow.dll", ""}},
            {"Brindel", "Scalu", "Pimbo"}},
        LateCase{"SlowFileFirst", {{"LorvexSlow.dll", ""}, {"LorvexTwinA.dll", ""}}, {"Twin"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plug-in that forks, writes on the helper's channel, or leaves a thread behind: whatever it
// started ends with the run of registrations, the others are listed, and after the closing
// sequence the store is empty. (Each fixture notes the processes it runs in or starts.)
struct HostileCase {
    const char* name;
    Files files;
};
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}
class HostilePlugin : public Window, public ::testing::WithParamInterface<HostileCase> {
protected:
    QString pidsFile() const { return tmpDir() + QStringLiteral("/fixture-pids"); }
    // Processes of the fixture that still run (a zombie has ended), given a moment to die of the
    // signal they were sent; a child that was not sent one sleeps for 2 s.
    QStringList alive() const {
        QStringList running = aliveNow();
        for (int i = 0; i < 100 && !running.isEmpty(); ++i) {
            QThread::msleep(10);
            running = aliveNow();
        }
        return running;
    }
    QStringList aliveNow() const {
        QStringList running;
        QFile f(pidsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no process noted)")};
        for (const QByteArray& pid : f.readAll().split('\n')) {
            QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) +
                       QStringLiteral("/stat"));
            if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            if (line.mid(line.lastIndexOf(')') + 2, 1) != "Z")
                running << QString::fromLatin1(pid);
        }
        return running;
    }
};

TEST_P(HostilePlugin, NothingItStartsOutlivesItsRunAndTheOthersAreListed) {
    const HostileCase& c = GetParam();
    QFile::remove(pidsFile());
    qputenv("LORVEX_FIXTURE_PIDS", QFile::encodeName(pidsFile()));
    ProgramFolder folder(c.files);
    reporter.answers = {rt::Ignore}; // the fixture itself is no plug-in
    startUp(*form);
    EXPECT_EQ(entries(*form), (QStringList{"Brindel", "Scalu", "Pimbo"}));
    EXPECT_EQ(reported(), (std::vector<std::pair<QString, int32_t>>{{"AddPicture", 429}}));
    EXPECT_EQ(alive(), QStringList{}) << "after the plug-in search";

    int16_t cancel = 0;
    form->Form_QueryUnload(cancel, 1);
    EXPECT_EQ(alive(), QStringList{}) << "after the closing sequence";
    EXPECT_EQ(com::registry::read(), com::registry::Entries{});
    qunsetenv("LORVEX_FIXTURE_PIDS");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HostilePlugin,
    ::testing::Values(
        // Last, so that nothing of the run is left to go on beside its children.
        HostileCase{"ForksAChildThatRegistersLater",
                    {{"Lorvex1.dll", ""},
                     {"Lorvex2.dll", ""},
                     {"Lorvex3.dll", ""},
                     {"RegFork.dll", "LorvexFork.dll"}}},
        HostileCase{"LeavesAThreadThatRegistersLater",
                    {{"Lorvex1.dll", ""},
                     {"Lorvex2.dll", ""},
                     {"Lorvex3.dll", ""},
                     {"RegThread.dll", "LorvexThread.dll"}}},
        // First, so that every other request comes after the junk.
        HostileCase{"WritesJunkOnEveryDescriptor",
                    {{"RegJunk.dll", "Lorvex0Junk.dll"},
                     {"Lorvex1.dll", ""},
                     {"Lorvex2.dll", ""},
                     {"Lorvex3.dll", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Texts ------------------------------------------------------------------------------------

// The texts that Sprache sets, in its order of controls.
using Texts = std::array<const char*, 10>;
std::array<QString, 10> textsOf(const frmLorvexTesting& f) {
    return {f.cmbSide->List(0),    f.cmbSide->List(1),    f.PicBut(0).toolTip(),
            f.PicBut(2).toolTip(), f.PicBut(3).toolTip(), f.Label3->text(),
            f.mnuEMail->text(),    f.mnuHomepage->text(), f.mnuUeber->text(),
            f.optIndex(0).text()};
}
void expectTexts(const std::array<QString, 10>& actual, const Texts& expected) {
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], QString::fromUtf8(expected[i])) << "text " << i;
}

const Texts German{"Vorderseite",
                   "R\u00fcckseite",
                   "Drucken",
                   "Programm beenden",
                   "Hilfe...",
                   "&Kopien:",
                   "&E-Mail an Quillmark",
                   "&Quillmark's Homepage",
                   "&\u00dcber...",
                   "M\u00fcnzen"};
const Texts English{"Front",
                    "Back",
                    "Print",
                    "Program end",
                    "Help...",
                    "&Copies:",
                    "&Email to Quillmark",
                    "&Quillmark's homepage",
                    "&About...",
                    "Coins"};
const Texts Spanish{
    "Anverso",       "Reverso",  "Imprimir",           "Fin del programa",
    "Ayuda...",      "&Copias:", "&Email a Quillmark", "&P\u00e1gina Web de Quillmark",
    "&Acerca de...", "Monedas"};
const Texts Italian{"",
                    "",
                    "",
                    "Finire il gioco",
                    "Aiuto...",
                    "",
                    "Posta &elettronica a Quillmark",
                    "&Quillmark\u00b4s homepage",
                    "&Sopra",
                    ""};
const Texts Empty{"", "", "", "", "", "", "", "", "", ""};

struct LanguageCase {
    const char* name;
    const char* stored; // nullptr: no setting
    int16_t offset;
    int32_t error; // reported under Form_Load, 0 for none
    const Texts* texts;
};

class Language : public Window, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Language, StoredSettingChoosesTheTextsOfTheStart) {
    const LanguageCase& c = GetParam();
    if (c.stored) {
        QDir().mkpath(QFileInfo(settingsFile()).path());
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Optionen]\nSprache=\"") + c.stored + "\"\n");
    }
    const QByteArray before = [] {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ProgramFolder folder(Files{{"Lorvex3.dll", ""}});
    reporter.answers = {rt::Ignore};
    startUp(*form);

    if (c.error) {
        ASSERT_EQ(reported(), (std::vector<std::pair<QString, int32_t>>{{"Form_Load", c.error}}));
        EXPECT_EQ(reporter.reports[0].error.line, 50020);
    } else {
        EXPECT_TRUE(reporter.reports.empty());
    }
    EXPECT_EQ(LangOffset, c.offset);
    expectTexts(textsOf(*form), *c.texts);
    // The front is selected whatever the items read; the fixed texts stay.
    EXPECT_EQ(form->cmbSide->ListCount(), 2);
    EXPECT_EQ(form->NoteSide, 0);
    EXPECT_EQ(form->optIndex(1).text(), QStringLiteral("1"));
    EXPECT_EQ(form->PicBut(10).toolTip(), QStringLiteral("Deutsch"));
    EXPECT_EQ(form->mnuHilf->title(), QStringLiteral("Hilfe"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lorvex  2.10.0244"));
    EXPECT_EQ(entries(*form), QStringList{"Pimbo"});
    // Read, never written.
    QFile after(settingsFile());
    EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), before);
}

INSTANTIATE_TEST_SUITE_P(Settings, Language,
                         ::testing::Values(LanguageCase{"None", nullptr, 0, 0, &German},
                                           LanguageCase{"German", " 0", 0, 0, &German},
                                           LanguageCase{"English", " 1000", 1000, 0, &English},
                                           LanguageCase{"Spanish", " 2000", 2000, 0, &Spanish},
                                           LanguageCase{"SpanishWithoutBlank", "2000", 2000, 0,
                                                        &Spanish},
                                           LanguageCase{"Italian", " 3000", 3000, 0, &Italian},
                                           LanguageCase{"NoLanguage", " 500", 500, 0, &Empty},
                                           LanguageCase{"NoNumber", "abc", 0, 13, &German},
                                           LanguageCase{"OutOfRange", "40000", 0, 6, &German}),
                         [](const auto& info) { return std::string(info.param.name); });

using Relabel = Window;

TEST_F(Relabel, WithoutLanguageFileEveryTextIsEmptyAndNothingIsReported) {
    LangFile = tmpDir() + QStringLiteral("/missing.lng");
    form->Sprache();
    EXPECT_TRUE(reporter.reports.empty());
    expectTexts(textsOf(*form), Empty);
    EXPECT_EQ(form->cmbSide->ListCount(), 2);
    EXPECT_EQ(form->cmbSide->ListIndex(), 0);
    EXPECT_EQ(form->optIndex(10).text(), QStringLiteral("1000"));
    EXPECT_EQ(form->PicBut(12).toolTip(), QStringLiteral(u"Español"));
}

TEST_F(Relabel, RelabellingBringsTheSideBackToTheFront) {
    LangFile = tmpLng();
    ProgramFolder folder(Files{{"Lorvex3.dll", ""}});
    startUp(*form);
    form->cmbSide->setListIndex(1);
    EXPECT_EQ(form->NoteSide, 1);
    LangOffset = 1000;
    form->Sprache();
    EXPECT_EQ(form->NoteSide, 0);
    EXPECT_EQ(form->cmbSide->ListIndex(), 0);
    expectTexts(textsOf(*form), English);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(StartUp, OlderLongerLanguageFileKeepsItsTailAndTheTextsAreRight) {
    const QByteArray old(20000, 'x');
    {
        QFile f(tmpLng());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ProgramFolder folder(Files{{"Lorvex3.dll", ""}});
    startUp(*form);
    EXPECT_TRUE(reporter.reports.empty());
    QFile f(tmpLng());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), old.size());
    EXPECT_TRUE(bytes.startsWith("[lang]\r\n"));
    EXPECT_TRUE(bytes.endsWith("xxxx"));
    expectTexts(textsOf(*form), German);
}

TEST_F(StartUp, LanguageFileThatIsALinkIsRefusedAndNothingIsWrittenThroughIt) {
    const QString victim = tmpDir() + QStringLiteral("/victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, tmpLng()));
    ProgramFolder folder(Files{{"Lorvex3.dll", ""}});
    // Leaving the extraction ends its attempt at once.
    reporter.answers = {rt::Leave};
    startUp(*form);
    QFile::remove(tmpLng());
    ASSERT_FALSE(reporter.reports.empty());
    EXPECT_EQ(reporter.reports[0].module, QStringLiteral("ModResFiles"));
    EXPECT_EQ(reporter.reports[0].procedure, QStringLiteral("SaveResItemToDisk"));
    EXPECT_EQ(reporter.reports.size(), 1u);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StartUp, FlagOfTheAboutBoxStoresTheLanguageButTheWindowKeepsItsTexts) {
    ProgramFolder folder(Files{{"Lorvex3.dll", ""}});
    startUp(*form, [](frmInfo& box) { QTest::mouseClick(&box.imgLang(1), Qt::LeftButton); });
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(LangOffset, 1000);
    EXPECT_EQ(sys::GetSetting(QStringLiteral("Lorvex"), QStringLiteral("Optionen"),
                              QStringLiteral("Sprache")),
              QStringLiteral(" 1000"));
    expectTexts(textsOf(*form), German);
}

// --- Shut-down --------------------------------------------------------------------------------
// Closing ends the process, so each way of closing runs in a child process. These suites run
// before all others (GoogleTest runs *DeathTest suites first): the child re-runs this program,
// and a start-up in this process would make the child a second instance.

enum class Closer { CloseBox, EndButton, SessionEnd, Terminate, Interrupt, HangUp };
void PrintTo(Closer c, std::ostream* os) {
    *os << static_cast<int>(c);
}

class ShutdownDeathTest : public Window, public ::testing::WithParamInterface<Closer> {};

TEST_P(ShutdownDeathTest, UnregistersEveryListedFileInListOrderThenEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [&] {
        ProgramFolder folder(Files{{"RegNamed.dll", "Lorvex0.dll"},
                                   {"Lorvex1.dll", ""},
                                   {"Lorvex2.dll", ""},
                                   {"RegNamed.dll", "Lorvex2b.dll"},
                                   {"Lorvex3.dll", ""},
                                   {"LorvexLower.dll", ""},
                                   {"RegNamed.dll", "LorvexZ.dll"}});
        reporter.answers = {rt::Ignore, rt::Ignore, rt::Ignore};
        startUp(*form);
        // Anything unexpected in the child shows as its exit code.
        if (reporter.reports.size() != 3 ||
            entries(*form) != QStringList{"Brindel", "Scalu", "Pimbo"} ||
            !resolves("Lorvex2.clsPicture") || !resolves("LorvexLower.clsPicture"))
            ::_exit(10);
        switch (GetParam()) {
        case Closer::CloseBox:
            form->windowHandle()->close();
            break;
        case Closer::EndButton:
            QTest::mouseClick(&form->PicBut(2), Qt::LeftButton);
            break;
        case Closer::SessionEnd:
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QApplication::exec();
            break;
        case Closer::Terminate:
        case Closer::Interrupt:
        case Closer::HangUp: {
            const int signalNumber = GetParam() == Closer::Terminate   ? SIGTERM
                                     : GetParam() == Closer::Interrupt ? SIGINT
                                                                       : SIGHUP;
            ::kill(::getpid(), signalNumber);
            QApplication::exec();
            break;
        }
        }
        ::_exit(11); // the window closed without ending the program
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");

    QFile log(registrationLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"register Lorvex0.dll", "register Lorvex2b.dll", "register LorvexZ.dll",
                           "unregister Lorvex0.dll", "unregister Lorvex2b.dll",
                           "unregister LorvexZ.dll"}));
    for (const char* progId : {"Lorvex1.clsPicture", "Lorvex2.clsPicture", "Lorvex3.clsPicture",
                               "LorvexLower.clsPicture"}) {
        EXPECT_FALSE(resolves(QLatin1String(progId))) << progId;
        try {
            com::CreateObject(QLatin1String(progId));
            ADD_FAILURE() << progId << " still creates objects";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), 429);
        }
    }
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(QFile::exists(tmpLng()));
}

INSTANTIATE_TEST_SUITE_P(Closers, ShutdownDeathTest,
                         ::testing::Values(Closer::CloseBox, Closer::EndButton, Closer::SessionEnd,
                                           Closer::Terminate, Closer::Interrupt, Closer::HangUp),
                         [](const auto& info) {
                             switch (info.param) {
                             case Closer::CloseBox:
                                 return "CloseBox";
                             case Closer::EndButton:
                                 return "EndButton";
                             case Closer::Terminate:
                                 return "Terminate";
                             case Closer::Interrupt:
                                 return "Interrupt";
                             case Closer::HangUp:
                                 return "HangUp";
                             default:
                                 return "SessionEnd";
                             }
                         });

// Without a private folder of the user's, the program makes one for the run, says so in one
// line, works as usual and leaves nothing behind.
struct NoFolderCase {
    const char* name;
    std::function<void()> environment; // run in the child before the start
    const char* line;                  // what the one line says (an extended regular expression)
};
void PrintTo(const NoFolderCase& c, std::ostream* os) {
    *os << c.name;
}
class NoPrivateFolderDeathTest : public Window,
                                 public ::testing::WithParamInterface<NoFolderCase> {};

TEST_P(NoPrivateFolderDeathTest, AFolderForTheRunWithoutADialogRemovedAtTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoFolderCase& c = GetParam();
    const QStringList before = QDir(tmpDir()).entryList({QStringLiteral("lorvex-??????")});
    auto child = [&] {
        ProgramFolder folder(Files{{"Lorvex1.dll", ""}, {"Lorvex2.dll", ""}, {"Lorvex3.dll", ""}});
        c.environment();
        startUp(*form);
        if (!reporter.reports.empty() || entries(*form) != QStringList{"Brindel", "Scalu", "Pimbo"})
            ::_exit(10);
        QTest::mouseClick(&form->PicBut(2), Qt::LeftButton);
        ::_exit(11); // the end button did not end the program
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), c.line);
    EXPECT_EQ(QDir(tmpDir()).entryList({QStringLiteral("lorvex-??????")}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NoPrivateFolderDeathTest,
    ::testing::Values(
        NoFolderCase{"HomeIsTheRootFolderWithoutXdgFolders",
                     [] {
                         for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME",
                                                  "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
                             qunsetenv(name);
                         qputenv("HOME", "/");
                     },
                     "^Lorvex: cannot use ~/.cache/lorvex \\(the home folder is the root "
                     "folder\\); this run uses [^\n]*/lorvex-[^/\n]*, removed at its end\n$"},
        NoFolderCase{"CacheFolderThatOthersMayWrite",
                     [] {
                         qunsetenv("XDG_RUNTIME_DIR");
                         const QString lorvex =
                             qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/lorvex");
                         QDir(lorvex).removeRecursively();
                         QDir().mkpath(lorvex);
                         ::chmod(QFile::encodeName(lorvex).constData(), 0777);
                     },
                     "^Lorvex: cannot use [^\n]*/cache/lorvex \\(others may write to it\\); this "
                     "run uses [^\n]*/lorvex-[^/\n]*, removed at its end\n$"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file-size limit reached while the error protocol is logged: the write fails (75, naming the
// log), the log keeps whole entries only, and the program goes on.
using FileSizeLimitDeathTest = Window;

TEST_F(FileSizeLimitDeathTest, LogWriteFailsWith75AndTheProgramGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [&] {
        ProgramFolder folder(Files{{"Lorvex3.dll", ""}});
        ErrPtnr::install();
        const QString log = sys::App::Path() + u'/' + sys::App::EXEName() + QStringLiteral(".EPT");
        QByteArray older;
        while (older.size() < 200000)
            older += "older entry\r\n\r\n";
        {
            QFile f(log);
            if (!f.open(QIODevice::WriteOnly) || f.write(older) != older.size())
                ::_exit(10);
        }
        // The language file cannot be written (a folder stands there): a report before the
        // about box.
        QDir().mkpath(tmpLng());
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(older.size()) + 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(11);
        QStringList messages;
        bool continued = false;
        forms::testing::ModalDriver person(15000);
        person.onEveryWindow([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                messages << box->text();
                forms::testing::click(*box->button(QMessageBox::Ok));
            } else if (auto* dialog = qobject_cast<ErrPtnr*>(w)) {
                continued = true;
                forms::testing::click(dialog->cmdContinue(1));
            } else if (auto* about = qobject_cast<frmInfo*>(w)) {
                forms::testing::click(*about->ok);
            }
        });
        form->Form_Load();
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != older)
            ::_exit(12); // not cut back to the last whole entry
        if (!continued || messages.isEmpty())
            ::_exit(13);
        for (const QString& m : messages)
            if (!m.contains(QStringLiteral("75 (")) || !m.contains(log) ||
                !m.contains(QStringLiteral("File too large")))
                ::_exit(14);
        if (entries(*form) != QStringList{"Pimbo"})
            ::_exit(15);
        ::_exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    QDir().rmdir(tmpLng());
}

// --- A second copy of the program ----------------------------------------------------------

// Every copy of the program counts, wherever it lies: a second one would unregister the plug-ins
// of the first when it closes.
TEST(SecondInstance, EndsAtOnceAndChangesNothingWhereverItLies) {
    const QString program = binDir() + QStringLiteral("/Lorvex");
    ASSERT_TRUE(QFile::exists(program));
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("Lorvex"));
    ASSERT_TRUE(QFile::copy(program, copy));
    for (const char* library : PlatformLibraries)
        ASSERT_TRUE(QFile::copy(binDir() + QLatin1Char('/') + QLatin1String(library),
                                elsewhere.filePath(QLatin1String(library))));
    // The copies share a runtime folder of their own, apart from this test's.
    QTemporaryDir runtime;
    const QString table = runtime.filePath(QStringLiteral("lorvex/~tmp.lng"));
    const QString store = runtime.filePath(QStringLiteral("lorvex/com-registry"));
    auto start = [&](QProcess& p, const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(file, {});
        ASSERT_TRUE(p.waitForStarted(5000));
    };
    for (const QString& second : {program, copy}) {
        SCOPED_TRACE(second.toStdString());
        QFile::remove(settingsFile());

        QProcess first;
        start(first, program);
        // The first copy has written its language table and waits in its about box.
        // (Generous waits: a sanitizer build on a loaded machine starts slowly.)
        for (int i = 0; i < 3000 && !QFile::exists(table); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::remove(table));

        QProcess other;
        start(other, second);
        EXPECT_TRUE(other.waitForFinished(30000));
        EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(other.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(table));
        EXPECT_FALSE(QFile::exists(settingsFile()));
        EXPECT_FALSE(QFile::exists(store)) << "a plug-in was registered";
        if (other.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(other.processId()), SIGKILL);
            other.waitForFinished(5000);
        }

        EXPECT_EQ(first.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        first.waitForFinished(5000);
    }
}
