#pragma once
// The kernel32 calls the program makes: the initialisation-file reader and the temporary folder.
// Texts cross these calls as QString; initialisation files are Windows-1252 bytes on disk.
// (Plug-in libraries are loaded and registered by the registration helper, RegistrationHelper.h.)
#include <QString>
#include <cstdint>

namespace sys {

// Reads the value of `keyName` in section `appName` of the initialisation file `fileName`.
// Section names and keys compare without regard to case; blanks around "=" belong to neither
// key nor value; blanks and TABs at either end of a value are dropped; the first matching line
// of the first matching section counts. A missing file, section or key gives `def` without its
// trailing blanks. Only a regular file of this user is read, not through a symbolic link, and
// only its first 64 KB; anything else counts as missing. At most size - 1 characters are written to
// the start of `returnedString`, followed by a NUL when there is room; the result is the number of
// characters written before it.
uint32_t GetPrivateProfileStringA(const QString& appName, const QString& keyName,
                                  const QString& def, QString& returnedString, uint32_t size,
                                  const QString& fileName);

// Writes the user's temporary folder (the private folder, sys::privateFolder), ending with "/",
// and a NUL to the start of `buffer` and returns its length. When the path and its NUL would not
// fit into bufferLength characters, nothing is written and the length they need is returned;
// without a private folder nothing is written and 0 is returned.
uint32_t GetTempPathA(uint32_t bufferLength, QString& buffer);

} // namespace sys
