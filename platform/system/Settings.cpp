#include "platform/system/Settings.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/system/FileWrites.h"

#include <QSettings>
#include <QStandardPaths>

namespace sys {

namespace {
QString keyPath(const QString& section, const QString& key) {
    return section + u'/' + key;
}

// Where QSettings keeps the user's store of appName; looked at before QSettings opens it, which
// would wait forever on a pipe and replace a device by a file of its own.
QString storeFile(const QString& appName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           appName + u'/' + appName + QStringLiteral(".ini");
}
} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def) {
    sys::requireRegularOrMissing(storeFile(appName));
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    const QVariant value = store.value(keyPath(section, key));
    return value.isValid() ? value.toString() : def;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value) {
    const QString file = storeFile(appName);
    sys::requireRegularOrMissing(file);
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    store.setValue(keyPath(section, key), value);
    store.sync();
    if (store.status() != QSettings::NoError)
        rt::raiseFileError(rt::err::PathFileAccessError, file, QStringLiteral("not written"));
}

} // namespace sys
