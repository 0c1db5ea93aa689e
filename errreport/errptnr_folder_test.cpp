// Where the protocol log and the saved protocol go: the program's folder while the user may write
// there, else the user's state folder; when neither can be written, the failure is shown with
// the path and the report still goes through.
#include "errreport/ErrPtnr.h"
#include "errreport/testing/ErrPtnrTesting.h"
#include "platform/runtime/Trap.h"
#include "platform/runtime/testing/ScopedEnv.h"
#include "platform/system/App.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root passes every permission check through its capabilities. While this guard lives, the two
// that override file modes are out of the process's effective set, so a read-only folder is
// read-only to it as it is to a user; they stay permitted and come back at the end. For an
// ordinary user nothing changes.
class FileModesApply {
public:
    FileModesApply() {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileModesApply() {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesApply(const FileModesApply&) = delete;
    FileModesApply& operator=(const FileModesApply&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

using rt::testing::ScopedEnv;

enum class StateHome { Set, Unset, ReadOnly };
enum class Lands { ProgramFolder, StateFolder, DefaultStateFolder, Nowhere };

struct FolderCase {
    const char* name;
    bool programWritable;
    StateHome stateHome;
    Lands lands;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        errtest::app();
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"program", "state", "home"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(sub)));
        sys::App::setPathForTesting(program());
        ErrPtnr::setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); });
        dialog.SetProgInfo(QStringLiteral("Lorvex  V2.10.244"));
    }
    void TearDown() override {
        // Writable again, so that the temporary folder can be removed by any user.
        for (const QString& f : {program(), stateHome()})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sys::App::setPathForTesting(QString());
        ErrPtnr::setClockForTesting({});
    }
    QString program() const { return root.filePath(QStringLiteral("program")); }
    QString stateHome() const { return root.filePath(QStringLiteral("state")); }
    QString home() const { return root.filePath(QStringLiteral("home")); }

    ErrPtnr& dialog = errtest::dialog();
    QTemporaryDir root;
};

TEST_P(FolderTest, LogAndSavedProtocolLandInTheExpectedFolder) {
    const FolderCase& c = GetParam();
    const QFileDevice::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    if (!c.programWritable) {
        ASSERT_TRUE(QFile::setPermissions(program(), readOnly));
    }
    if (c.stateHome == StateHome::ReadOnly) {
        ASSERT_TRUE(QFile::setPermissions(stateHome(), readOnly));
    }
    ScopedEnv stateEnv("XDG_STATE_HOME", c.stateHome == StateHome::Unset
                                             ? std::nullopt
                                             : std::optional(QFile::encodeName(stateHome())));
    ScopedEnv homeEnv("HOME", QFile::encodeName(home()));

    QString folder;
    switch (c.lands) {
    case Lands::ProgramFolder:
        folder = program();
        break;
    case Lands::StateFolder:
    case Lands::Nowhere:
        folder = stateHome() + QStringLiteral("/lorvex");
        break;
    case Lands::DefaultStateFolder:
        folder = home() + QStringLiteral("/.local/state/lorvex");
        break;
    }
    const QString log = folder + QLatin1Char('/') + sys::App::EXEName() + QStringLiteral(".EPT");
    const QString saved = folder + QLatin1Char('/') + sys::App::EXEName() + QStringLiteral(".ERR");

    errtest::ModalDriver driver;
    if (c.lands == Lands::Nowhere)
        driver.messageAnswers(QMessageBox::Ok); // the failed append, before the dialog shows
    driver.when(errtest::isDialog, [&](QWidget*) { errtest::click(dialog.cmdProtocol(1)); })
        .messageAnswers(QMessageBox::Ok)
        .dialogClicks(dialog.cmdContinue(1));
    int16_t choice = -1;
    {
        FileModesApply modes;
        // The fixture holds: the read-only folder refuses this process's writes.
        QFile probe(program() + QStringLiteral("/probe"));
        ASSERT_EQ(probe.open(QIODevice::WriteOnly), c.programWritable);
        probe.remove();
        rt::setCurrentError({482, QStringLiteral("Printer error"), 50040});
        choice = dialog.OnError(QStringLiteral("Drucker"), QStringLiteral("DruckRand"));
    }
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(choice, 1) << "the report and its choice go through";

    if (c.lands == Lands::Nowhere) {
        ASSERT_EQ(driver.messages.size(), 2u);
        EXPECT_TRUE(driver.messages[0].contains(
            QStringLiteral("The error protocol could not be appended to file '%1'").arg(log)))
            << driver.messages[0].toStdString();
        EXPECT_TRUE(driver.messages[0].contains(
            QStringLiteral("cannot create folder '%1': Permission denied").arg(folder)))
            << driver.messages[0].toStdString();
        EXPECT_TRUE(driver.messages[1].contains(
            QStringLiteral("The error protocol could not be written to file '%1'").arg(saved)))
            << driver.messages[1].toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
        return;
    }
    // Not one failure message: only the save's confirmation, naming the real path.
    EXPECT_EQ(
        driver.messages,
        std::vector<QString>({QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + saved +
                              QStringLiteral("' geschrieben!\nError protocoll was written "
                                             "to file '") +
                              saved + QStringLiteral("'!")}));
    EXPECT_TRUE(QFileInfo(log).size() > 0) << log.toStdString();
    EXPECT_TRUE(QFileInfo(saved).size() > 0) << saved.toStdString();
    if (c.lands == Lands::ProgramFolder) {
        EXPECT_FALSE(QFileInfo::exists(stateHome() + QStringLiteral("/lorvex")));
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/.local")));
    } else {
        // The state folder and any parent made for it are the user's alone.
        QStringList made{folder};
        if (c.lands == Lands::DefaultStateFolder)
            made << home() + QStringLiteral("/.local") << home() + QStringLiteral("/.local/state");
        for (const QString& f : made) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0) << f.toStdString();
            EXPECT_EQ(st.st_mode & 07777, 0700u) << f.toStdString();
        }
        EXPECT_EQ(QDir(program()).entryList(QDir::Files), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderTest,
    ::testing::Values(
        FolderCase{"WritableProgramFolder", true, StateHome::Set, Lands::ProgramFolder},
        FolderCase{"ReadOnlyProgramFolder", false, StateHome::Set, Lands::StateFolder},
        FolderCase{"ReadOnlyProgramFolderDefaultState", false, StateHome::Unset,
                   Lands::DefaultStateFolder},
        FolderCase{"StateFolderUnwritable", false, StateHome::ReadOnly, Lands::Nowhere}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

} // namespace
