#pragma once
// Values the whole program shares.
#include "platform/runtime/Numbers.h"
#include "platform/system/App.h"

#include <QString>
#include <cstdint>

// The program's folder, where the plug-ins are searched, registered and unregistered.
inline QString AppPath;
// The path of a file in the program's folder ("/" between them unless the folder ends with one).
inline QString InAppPath(const QString& name) {
    return AppPath.endsWith(u'/') ? AppPath + name : AppPath + u'/' + name;
}
// The window caption and the about box's first line: the title and the version, as in
// "Lorvex  2.10.0244".
inline QString TitleAndVersion() {
    return sys::App::Title() + QStringLiteral("  ") + QString::number(sys::App::Major()) + u'.' +
           rt::FormatDigits(sys::App::Minor(), 2) + u'.' +
           rt::FormatDigits(sys::App::Revision(), 4);
}
// Current language x 1000 (0 German, 1000 English, 2000 Spanish, 3000 Italian); added to every
// text id.
inline int16_t LangOffset = 0;
// Full path of the extracted language table.
inline QString LangFile;
