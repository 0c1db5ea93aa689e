/*
 * Keeps the title, version and test folder override in file-scope variables that the setters
 * replace and the getters read back; the folder and file name come from resolving /proc/self/exe
 * on each call.
 */
#include "platform/system/App.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sys {

namespace {
QString g_title = QStringLiteral("Lorvex");
int g_major = 0, g_minor = 0, g_revision = 0;
QString g_pathOverride;

QString executablePath() {
    // /proc/self/exe also answers before a QCoreApplication exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
} // namespace

QString App::Path() {
    // An empty override falls back to the executable's folder: /opt/app/bin/prog gives
    // /opt/app/bin.
    if (!g_pathOverride.isEmpty())
        return g_pathOverride;
    return QFileInfo(executablePath()).absolutePath();
}

QString App::EXEName() {
    return QFileInfo(executablePath()).completeBaseName();
}
QString App::Title() {
    return g_title;
}
int App::Major() {
    return g_major;
}
int App::Minor() {
    return g_minor;
}
int App::Revision() {
    return g_revision;
}
void App::setTitle(const QString& title) {
    g_title = title;
}
void App::setVersion(int major, int minor, int revision) {
    g_major = major;
    g_minor = minor;
    g_revision = revision;
}
void App::setPathForTesting(const QString& path) {
    g_pathOverride = path;
}

} // namespace sys
