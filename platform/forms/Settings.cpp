/*
 * Reads and writes per-user string settings through QSettings in INI format, scoped by the
 * application name. Each call opens its own store, and a save is synced to disk before returning.
 */
#include "platform/forms/Settings.h"

#include <QSettings>

namespace forms {

namespace {
// QSettings treats the text before the slash as a group, so each section becomes an INI section.
QString keyPath(const QString& section, const QString& key) {
    return section + u'/' + key;
}
} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    const QVariant value = store.value(keyPath(section, key));
    // A missing key gives an invalid QVariant, so def is returned.
    return value.isValid() ? value.toString() : def;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    store.setValue(keyPath(section, key), value);
    store.sync();
}

} // namespace forms
