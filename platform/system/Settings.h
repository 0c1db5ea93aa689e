#pragma once
// The per-user settings store: values by application name, section and key, kept in
// $XDG_CONFIG_HOME/<appName>/<appName>.ini. Values are stored as the text given, blanks included.
// The file may be a symbolic link to a regular file. Anything else in its place (a pipe, a
// device, a folder), and a write that fails, raise run-time error 75 naming the file.
#include <QString>

namespace sys {

// The stored value, or def when the key is missing.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value);

} // namespace sys
