// The error protocol: its text, the protocol log, and the print, save and mail actions.
#include "errreport/ErrPtnr.h"

#include "common/Maker.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/Printer.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/App.h"
#include "platform/system/FileWrites.h"
#include "platform/system/Shell.h"
#include "platform/system/Version.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every protocol line ends in CR LF on every platform, in the log, the saved file, the clipboard
// and the printed split.
const QString CrLf = QStringLiteral("\r\n");

// Empty by default, in which case now() falls back to the real local time.
ErrPtnr::Clock g_clock;

QDateTime now() {
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// Maps the version record's platform id 0 to 2 to a name; any other id gives an empty name, so the
// protocol line ends right after its tab.
QString platformName(int32_t platformId) {
    switch (platformId) {
    case 0:
        return QStringLiteral("Win32s");
    case 1:
        return QStringLiteral("Windows 9x");
    case 2:
        return QStringLiteral("Windows NT");
    default:
        return QString();
    }
}

// Makes the folder and any missing parent with mode 0700, as the XDG base directory rules ask
// of the folders a program creates there; an existing folder is left as it is.
bool makeFolders(const QByteArray& path) {
    // EEXIST counts as success even when the existing entry is not a folder; makeProtocolFolder
    // checks for that with stat.
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    const qsizetype slash = path.lastIndexOf('/');
    // Only a missing parent is created, recursively, and then this folder is tried again. For
    // example, with ".local/state" missing, the call climbs to ".local", which exists, then
    // creates "state" and the subfolder. A path with no slash left past its first character stops
    // the climb.
    if (errno != ENOENT || slash <= 0 || !makeFolders(path.left(slash)))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Returns the StandardButton pressed, as an int, for callers to compare against QMessageBox
// values.
int message(QWidget* owner, const QString& text, QMessageBox::StandardButtons buttons) {
    forms::MessageBox box(owner, sys::App::Title(), text, buttons);
    return box.exec();
}

} // namespace

// Returns the clock it replaces, so a test can put it back; passing an empty clock restores the
// real time.
ErrPtnr::Clock ErrPtnr::setClockForTesting(Clock clock) {
    Clock old = std::move(g_clock);
    g_clock = std::move(clock);
    return old;
}

// For example, "SP3" followed by NULs gives "SP3". A string with no NUL at all gives an empty
// string, not the whole string.
QString ErrPtnr::LPSTRToVBString(QString s) {
    const qsizetype nul = s.indexOf(QChar(0));
    return nul >= 0 ? s.left(nul) : QString();
}

// Needs write and search rights on the program's folder to create and write files in it.
QString ErrPtnr::protocolFolder() {
    const QString program = sys::App::Path();
    // The process's own (effective) rights decide, as they decide the writes that follow.
    if (::faccessat(AT_FDCWD, QFile::encodeName(program).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return program;
    // Only a folder the user may not write (a program installed for all users) is redirected;
    // any other failure, such as a missing folder, stays with the program's folder and is
    // reported there.
    if (errno != EACCES && errno != EPERM && errno != EROFS)
        return program;
    // XDG_STATE_HOME is used only when set and absolute; otherwise the XDG default under the home
    // folder applies.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return state + QStringLiteral("/lorvex");
    return QDir::homePath() + QStringLiteral("/.local/state/lorvex");
}

// Nothing needs creating when the protocol stays in the program's folder.
void ErrPtnr::makeProtocolFolder() {
    const QString folder = protocolFolder();
    if (folder == sys::App::Path())
        return;
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    // The stat check catches a file standing where the folder should be, which makeFolders accepts
    // as EEXIST.
    if (!makeFolders(path) || ::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The error text comes from errno, or from ENOTDIR when errno is zero. It is raised as
        // error 75 with the folder's path.
        const int error = errno ? errno : ENOTDIR;
        rt::raiseError(rt::err::PathFileAccessError,
                       QStringLiteral("cannot create folder '%1': %2")
                           .arg(folder, QString::fromLocal8Bit(std::strerror(error))));
    }
}

// For example, folder "/opt/app" and extension "EPT" give "/opt/app/" plus EXEName plus ".EPT"; a
// folder ending in '/' gets no second slash.
QString ErrPtnr::protocolPath(const QString& extension) {
    QString folder = protocolFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + sys::App::EXEName() + QLatin1Char('.') + extension;
}

// Builds 18 lines, each ending in CR LF: a title block, program info, the four error rows plus the
// date, and system info, each block closed by a dashed line.
void ErrPtnr::BuildProtocol(QString& protocol) {
    const QString dashLine = QString(70, QLatin1Char('-')) + CrLf;
    const QString indent(10, QLatin1Char(' '));
    const QString tab(QLatin1Char('\t'));

    sys::VersionRecord version{};
    // The record's size field is set before the call fills it, as the call expects.
    version.size = sys::VersionRecordSize;
    sys::GetVersionExA(version);
    // The whole fixed buffer is decoded, NULs included, and then cut at the first NUL.
    const QString servicePack =
        LPSTRToVBString(QString::fromLocal8Bit(version.servicePack, sizeof version.servicePack));

    // One stamp for both the date and the time, so the two cannot fall on different seconds.
    const QDateTime stamp = now();

    QString text;
    text += dashLine;
    text +=
        QStringLiteral("F E H L E R P R O T O K O L L  /  E R R O R   P R O T O C O L L") + CrLf;
    text += dashLine;
    // Frame captions are written in upper case, so changing a caption changes the protocol
    // heading.
    text += framProgInfo->Caption().toUpper() + CrLf;
    text += indent + lblProgInfo->text() + CrLf;
    text += dashLine;
    text += framFehler->Caption().toUpper() + CrLf;
    for (int16_t i = 0; i < 4; ++i)
        text += indent + lblErrTitel(i).text() + tab + lblError(i).text() + CrLf;
    // ReportTime in the tests, 9:07:02 on the fifth of March, reads "03-05-2024 / 09:07:02".
    text += indent + QStringLiteral("Datum/Uhrzeit (Date/Time):") + tab +
            stamp.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" / ") +
            stamp.toString(QStringLiteral("hh:mm:ss")) + CrLf;
    text += dashLine;
    text += QStringLiteral("SYSTEMINFO:") + CrLf;
    text += indent + QStringLiteral("Plattform/Environment:") + tab +
            platformName(version.platformId) + CrLf;
    text += indent + QStringLiteral("Version:") + tab + QString::number(version.major) +
            QLatin1Char('.') + QString::number(version.minor) + CrLf;
    // Only the low 16 bits of the build number are written.
    text += indent + QStringLiteral("Build:") + tab + QString::number(version.build & 0xFFFF) +
            QStringLiteral("   ") + servicePack + CrLf;
    text += dashLine;
    // The caller's string is assigned only once the text is complete.
    protocol = text;
}

// Each entry is followed by one extra CR LF, so entries in the log are separated by a blank line.
void ErrPtnr::AppendProtocolLog() {
    QString protocol;
    BuildProtocol(protocol);
    makeProtocolFolder();
    // One entry whole or none; a pipe, device, folder or link in the log's place is refused.
    sys::appendWhole(protocolPath(QStringLiteral("EPT")), (protocol + CrLf).toLocal8Bit());
}

// Each press builds the protocol anew. If building fails, the failure is shown and the action is
// skipped.
void ErrPtnr::cmdProtocol_Click(int16_t Index) {
    // Built anew, so the time is that of the button press.
    QString protocol;
    bool built = false;
    attempt(QStringLiteral("Das Fehlerprotokoll konnte nicht erstellt werden.\n"
                           "The error protocol could not be built."),
            [&] {
                BuildProtocol(protocol);
                built = true;
            });
    if (!built)
        return;
    // Only printing is wrapped here; saving and mailing run their own attempt steps, so their
    // messages can name the path or the clipboard.
    switch (Index) {
    case 0:
        attempt(QStringLiteral("Das Fehlerprotokoll konnte nicht gedruckt werden.\n"
                               "The error protocol could not be printed."),
                [&] { printProtocol(protocol); });
        break;
    case 1:
        saveProtocol(protocol);
        break;
    case 2:
        mailProtocol(protocol);
        break;
    default:
        break;
    }
}

// Takes the protocol by value because it uses it up line by line. The wrap counts the blank after
// each word: for example, 10 indent blanks, a 41-character word and a 22-character word reach 73
// and stay on one line.
void ErrPtnr::printProtocol(QString protocol) {
    // Lines of up to 73 characters of words, never splitting a word; continuation lines are
    // indented by 20 blanks that do not count.
    constexpr qsizetype MaxColumn = 73;
    forms::PrinterObject& printer = forms::Printer();
    // A sheet printed before leaves its light grey behind.
    printer.setForeColor(QColor(Qt::black));
    // The extra CR LF turns the protocol's final line break into one more, empty, line, which
    // prints as a single blank.
    protocol += CrLf;
    for (qsizetype end = protocol.indexOf(CrLf); end >= 0; end = protocol.indexOf(CrLf)) {
        // The appended blank means the last word also ends in a blank, so the inner loop consumes
        // the whole line.
        QString source = protocol.left(end) + QLatin1Char(' ');
        protocol.remove(0, end + 2);
        QString output;
        qsizetype column = 0;
        for (qsizetype blank = source.indexOf(QLatin1Char(' ')); blank >= 0;
             blank = source.indexOf(QLatin1Char(' '))) {
            // Each word keeps its trailing blank. A run of n blanks gives n one-blank words, each
            // counted.
            const QString word = source.left(blank + 1);
            source.remove(0, blank + 1);
            column += word.size();
            // A word that would pass column 73 starts a new line, and column restarts at that
            // word's length, not counting the 20-blank indent.
            if (column > MaxColumn) {
                // When the overflowing word is the first on its line, nothing is printed before
                // it, so a long first word stands alone without an indent.
                if (!output.isEmpty()) {
                    printer.Print(output);
                    output = QString(20, QLatin1Char(' '));
                }
                column = word.size();
            }
            output += word;
        }
        if (!output.isEmpty())
            printer.Print(output);
    }
    // One print job per call.
    printer.EndDoc();
}

// QFileInfo::exists follows links, so a dangling link counts as absent and gets no overwrite
// question.
void ErrPtnr::saveProtocol(const QString& protocol) {
    const QString path = protocolPath(QStringLiteral("ERR"));
    if (QFileInfo::exists(path)) {
        const QString question = QStringLiteral("Vorhandene Datei '") + path +
                                 QStringLiteral("' überschreiben?\nOverwrite file '") + path +
                                 QStringLiteral("' ?");
        if (message(this, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    bool written = false;
    attempt(QStringLiteral("Das Fehlerprotokoll konnte nicht in die Datei '%1' geschrieben "
                           "werden.\nThe error protocol could not be written to file '%1'.")
                .arg(path),
            [&] {
                // Creating the folder is part of the attempted step, so its error 75 is shown with
                // the file's path.
                makeProtocolFolder();
                sys::replaceContents(path, (protocol + CrLf).toLocal8Bit());
                written = true;
            });
    if (!written)
        return;
    // Confirmed only when the write succeeded.
    message(this,
            QStringLiteral("Das Fehlerprotokoll wurde in die Datei '") + path +
                QStringLiteral("' geschrieben!\nError protocoll was written to file '") + path +
                QStringLiteral("'!"),
            QMessageBox::Ok);
}

void ErrPtnr::mailProtocol(const QString& protocol) {
    const QStringList lines = {
        QStringLiteral("Es wird jetzt Ihr Standard-Email-Programm aufgerufen. Die "
                       "Fehlerbeschreibung sowie das Fehlerprotokoll"),
        QStringLiteral("wurden zu Ihrer Bequemlichkeit in die Zwischenablage kopiert."),
        QString(),
        QStringLiteral("Bitte fügen Sie den Inhalt der Zwischenablage in Ihre Email ein, indem Sie "
                       "in Ihrem Email-Programm"),
        QStringLiteral("die Tasten [Strg] und [Einfg] gleichzeitig betätigen. Alternativ können "
                       "Sie den Inhalt in die EMail"),
        QStringLiteral("einfügen, indem Sie den Befehl 'Einfügen' aus dem Menü 'Bearbeiten' "
                       "ausführen."),
        QString(),
        QString(),
        QStringLiteral("Your email application will be started. The error description will be "
                       "copied to the clipboard."),
        QString(),
        QStringLiteral("Please insert the contents of the clipboard into the message body by "
                       "using Ctrl + V or "),
        QStringLiteral("use the menu or toolbar command of your email program. "),
    };
    // The instructions come first; the clipboard is still untouched while they are shown.
    message(this, lines.join(CrLf), QMessageBox::Ok);

    attempt(QStringLiteral("Das Fehlerprotokoll konnte nicht in die Zwischenablage kopiert "
                           "werden.\nThe error protocol could not be copied to the clipboard."),
            [&] {
                QClipboard* clipboard = QGuiApplication::clipboard();
                // Clearing and reading back detects a clipboard that another program holds; the
                // thrown text becomes the reason attempt shows.
                clipboard->clear();
                clipboard->setText(protocol);
                if (clipboard->text() != protocol)
                    throw std::runtime_error("The clipboard is in use by another program.");
            });

    // The mail program gets the address only; the protocol comes through the clipboard.
    sys::ShellExecuteA(this, QStringLiteral("Open"),
                       QStringLiteral("mailto:") + QString::fromLatin1(maker::SupportAddress),
                       QString(), QString(), 1);
}
