/*
 * Carries out an "open" request by handing a link or a local file to QDesktopServices, answering
 * with the small result codes from Shell.h.
 */
#include "platform/system/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace sys {

int32_t ShellExecuteA(QWidget* owner, const QString& verb, const QString& file,
                      const QString& parameters, const QString& directory, int32_t showCmd) {
    Q_UNUSED(owner);
    Q_UNUSED(parameters);
    Q_UNUSED(showCmd);
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return ShellNoHandler;
    // Without a GUI application object there is no desktop handler to ask, so the request fails.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ShellNoHandler;

    QUrl url(file.trimmed(), QUrl::StrictMode);
    // A one-letter "scheme" is a drive-like path, not a link.
    if (!url.isValid() || url.scheme().size() < 2) {
        // A relative file resolves against directory, and an absolute file ignores it: "a.txt"
        // with directory "/tmp" checks /tmp/a.txt.
        const QFileInfo info(QDir(directory.isEmpty() ? QDir::currentPath() : directory), file);
        if (file.isEmpty() || !info.exists())
            return ShellFileNotFound;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url) ? ShellOpened : ShellNoHandler;
}

} // namespace sys
