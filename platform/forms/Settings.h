#pragma once
// The per-user settings store: values by application name, section and key, kept in
// $XDG_CONFIG_HOME/<appName>/<appName>.ini. Values are stored as the text given, blanks included.
#include <QString>

namespace forms {

// The stored value, or def when the key is missing.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value);

} // namespace forms
