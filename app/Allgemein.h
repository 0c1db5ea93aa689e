#pragma once
// Shared helpers: text lookup in the language table, the temporary folder.
#include <QString>
#include <QVariant>
#include <cstdint>

// The text of a key number (language offset + text id) in the language table at LangFile;
// empty when the file or key is missing. The file is read anew on every call.
QString GetLang(int16_t key);
// The user's temporary folder, ending with "/".
QString GetTempDir();
// The text up to its first NUL character (all of it when there is none), as a variant.
QVariant TrimNull(QString& text);
