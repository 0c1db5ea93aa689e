#pragma once
// What became of a print job at the cups-pdf queue that scripts/test sets up: the copy count CUPS
// holds for it (asked over IPP with ipptool) and the PDF the queue wrote for it.
#include "platform/forms/testing/PdfPages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

#include <optional>

namespace forms::testing {

constexpr int CupsWaitMs = 90000;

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
    p.start(
        QStringLiteral("ipptool"),
        {QStringLiteral("-c"), QStringLiteral("ipp://localhost/printers/") + printer, testFile});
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
