#pragma once
// The cups-pdf queues that scripts/test sets up, and what became of a print job there: the copy
// count CUPS holds for it (asked over IPP with ipptool) and the PDF the queue wrote for it.
#include "platform/forms/testing/PdfPages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include <QMap>
#include <optional>
#include <vector>

namespace forms::testing {

constexpr int CupsWaitMs = 90000;

// The folder a test queue of scripts/test writes to; empty when the queues are not set up.
inline QString cupsQueueFolder(const QString& queue) {
    const QString root = qEnvironmentVariable("LORVEX_CUPS_PDF_ROOT");
    return root.isEmpty() ? QString() : QDir(root).filePath(queue);
}

// Why the test queues cannot be used ("" when they can): scripts/test has not set them up, or
// the private HOME does not make the plain queue the default printer.
inline QString cupsQueuesMissing(const QString& defaultPrinter) {
    const QString queue = qEnvironmentVariable("LORVEX_CUPS_QUEUE");
    if (queue.isEmpty() || qEnvironmentVariable("LORVEX_CUPS_PDF_ROOT").isEmpty())
        return QStringLiteral("the test print queues are not set up (scripts/test sets them up "
                              "and runs this test)");
    if (defaultPrinter != queue)
        return QStringLiteral("the default printer is \"%1\", not the test queue \"%2\"")
            .arg(defaultPrinter, queue);
    return {};
}

} // namespace forms::testing

// Skips a test that needs the test queues outside scripts/test; under scripts/test (which sets
// LORVEX_TEST_STRICT) it fails instead, so a run never passes without printing.
#define LORVEX_REQUIRE_CUPS_QUEUES()                                                               \
    do {                                                                                           \
        const QString why_ =                                                                       \
            forms::testing::cupsQueuesMissing(QPrinterInfo::defaultPrinter().printerName());       \
        if (!why_.isEmpty()) {                                                                     \
            if (qEnvironmentVariableIsSet("LORVEX_TEST_STRICT"))                                   \
                FAIL() << why_.toStdString();                                                      \
            GTEST_SKIP() << why_.toStdString();                                                    \
        }                                                                                          \
    } while (false)

namespace forms::testing {

// The IPP address of a printer on the scheduler the CUPS clients use: CUPS_SERVER names a socket
// (its path goes into the host part, escaped) or a host; without it, the local scheduler.
inline QString cupsPrinterUri(const QString& printer) {
    QString server = qEnvironmentVariable("CUPS_SERVER");
    if (server.isEmpty())
        server = QStringLiteral("localhost");
    else if (server.startsWith(u'/'))
        server.replace(u'/', QStringLiteral("%2F"));
    return QStringLiteral("ipp://%1/printers/%2").arg(server, printer);
}

// The rows ipptool lists for the printer's jobs ("completed" or "all"), each with the attributes
// asked for, in that order; nothing when CUPS cannot be asked.
inline std::optional<QList<QStringList>> ippJobRows(const QString& printer, const char* which,
                                                    const QStringList& attributes,
                                                    const QString& workDir) {
    const QString testFile = QDir(workDir).filePath(QStringLiteral("get-jobs.test"));
    QFile f(testFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    QByteArray test = "{\n"
                      "  OPERATION Get-Jobs\n"
                      "  GROUP operation-attributes-tag\n"
                      "  ATTR charset attributes-charset utf-8\n"
                      "  ATTR naturalLanguage attributes-natural-language en\n"
                      "  ATTR uri printer-uri $uri\n"
                      "  ATTR name requesting-user-name $user\n";
    test += QByteArray("  ATTR keyword which-jobs ") + which + "\n";
    test += "  ATTR keyword requested-attributes " + attributes.join(u',').toUtf8() + "\n";
    for (const QString& attribute : attributes)
        test += "  DISPLAY " + attribute.toUtf8() + "\n";
    test += "}\n";
    f.write(test);
    f.close();
    QProcess p;
    p.start(QStringLiteral("ipptool"), {QStringLiteral("-c"), cupsPrinterUri(printer), testFile});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    QList<QStringList> rows;
    // The first line names the columns.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].trimmed().split(u',');
        if (cells.size() == attributes.size())
            rows << cells;
    }
    return rows;
}

// The copy count CUPS holds for the completed job of that title (1 when the job carries none);
// nothing until the job has completed.
inline std::optional<int> completedJobCopies(const QString& printer, const QString& title,
                                             const QString& workDir) {
    const auto rows = ippJobRows(printer, "completed",
                                 {QStringLiteral("job-name"), QStringLiteral("copies")}, workDir);
    if (!rows)
        return std::nullopt;
    for (const QStringList& cells : *rows)
        if (cells[0] == title)
            return cells[1].isEmpty() ? 1 : cells[1].toInt();
    return std::nullopt;
}

struct CupsJob {
    int id = 0;
    QString name;
    int state = 0; // 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed
};

// The jobs of that title on the printer, whatever their state (nothing when CUPS cannot be
// asked).
inline std::optional<std::vector<CupsJob>> jobsTitled(const QString& printer, const QString& title,
                                                      const QString& workDir) {
    const auto rows = ippJobRows(
        printer, "all",
        {QStringLiteral("job-id"), QStringLiteral("job-name"), QStringLiteral("job-state")},
        workDir);
    if (!rows)
        return std::nullopt;
    static const QMap<QString, int> states{
        {QStringLiteral("pending"), 3},    {QStringLiteral("pending-held"), 4},
        {QStringLiteral("processing"), 5}, {QStringLiteral("processing-stopped"), 6},
        {QStringLiteral("canceled"), 7},   {QStringLiteral("aborted"), 8},
        {QStringLiteral("completed"), 9}};
    std::vector<CupsJob> jobs;
    for (const QStringList& cells : *rows)
        if (cells[1] == title)
            jobs.push_back({cells[0].toInt(), cells[1], states.value(cells[2], cells[2].toInt())});
    return jobs;
}

// Runs a CUPS administration command (lpadmin, cancel ...) on the scheduler the clients use;
// "" when it succeeded, else what it said.
inline QString cupsCommand(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return program + QStringLiteral(" did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

// Makes the printer the default of the tests' private HOME (~/.cups/lpoptions).
inline bool setDefaultPrinter(const QString& printer) {
    QDir().mkpath(QDir::home().filePath(QStringLiteral(".cups")));
    QFile options(QDir::home().filePath(QStringLiteral(".cups/lpoptions")));
    if (!options.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return options.write("Default " + printer.toLocal8Bit() + "\n") > 0;
}

inline std::optional<int> waitForCopies(const QString& printer, const QString& title,
                                        const QString& workDir) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < CupsWaitMs) {
        if (auto copies = completedJobCopies(printer, title, workDir))
            return copies;
        QThread::msleep(200);
    }
    return std::nullopt;
}

// The PDF cups-pdf wrote for the job of that title, once it is complete; empty after the wait.
inline QString waitForPdf(const QString& dir, const QString& title) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < CupsWaitMs) {
        const QStringList found =
            QDir(dir).entryList({QStringLiteral("*%1*.pdf").arg(title)}, QDir::Files);
        if (!found.isEmpty()) {
            const QString path = QDir(dir).filePath(found.first());
            // cups-pdf writes the file in place; a page count means it is whole.
            if (pdfPageCount(path) > 0)
                return path;
        }
        QThread::msleep(200);
    }
    return {};
}

} // namespace forms::testing
