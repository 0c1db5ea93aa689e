#pragma once
// The user's private folder of the program: the registration store, the single-instance lock
// and the temporary language file live there and nowhere else, so no other user can plant,
// read or block them.
#include <QString>

namespace sys {

// True when path is a folder (not a link) owned by this user that neither group nor others
// may write.
bool isPrivateFolder(const QString& path);

// $XDG_RUNTIME_DIR/lorvex when $XDG_RUNTIME_DIR is such a folder, else lorvex under the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache); created with mode 0700 when missing. Without a
// trailing "/". Empty when no such folder can be had: nothing is then kept anywhere else.
QString privateFolder();

} // namespace sys
