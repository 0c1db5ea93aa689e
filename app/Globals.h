#pragma once
// Values the whole program shares.
#include <QString>
#include <cstdint>

// The program's folder, where the plug-ins are searched, registered and unregistered.
inline QString AppPath;
// The path of a file in the program's folder ("/" between them unless the folder ends with one).
inline QString InAppPath(const QString& name) {
    return AppPath.endsWith(u'/') ? AppPath + name : AppPath + u'/' + name;
}
// Current language x 1000 (0 German, 1000 English, 2000 Spanish, 3000 Italian); added to every
// text id.
inline int16_t LangOffset = 0;
// Full path of the extracted language table.
inline QString LangFile;
