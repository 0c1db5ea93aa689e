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

#include <optional>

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

// The copy count CUPS holds for the completed job of that title (1 when the job carries none);
// nothing until the job has completed.
inline std::optional<int> completedJobCopies(const QString& printer, const QString& title,
                                             const QString& workDir) {
    const QString testFile = QDir(workDir).filePath(QStringLiteral("get-jobs.test"));
    QFile f(testFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    f.write("{\n"
            "  OPERATION Get-Jobs\n"
            "  GROUP operation-attributes-tag\n"
            "  ATTR charset attributes-charset utf-8\n"
            "  ATTR naturalLanguage attributes-natural-language en\n"
            "  ATTR uri printer-uri $uri\n"
            "  ATTR name requesting-user-name $user\n"
            "  ATTR keyword which-jobs completed\n"
            "  ATTR keyword requested-attributes job-name,copies\n"
            "  DISPLAY job-name\n"
            "  DISPLAY copies\n"
            "}\n");
    f.close();
    QProcess p;
    p.start(QStringLiteral("ipptool"), {QStringLiteral("-c"), cupsPrinterUri(printer), testFile});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QStringList cells = line.trimmed().split(u',');
        if (cells.size() == 2 && cells[0] == title)
            return cells[1].isEmpty() ? 1 : cells[1].toInt();
    }
    return std::nullopt;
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
