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
// trailing "/". When neither can be used, a folder made for this run (mode 0700) in the
// temporary folder: the first call says so in one line on standard error, naming the folder it
// could not use and why, and the folder is removed with everything in it when the process ends.
// Processes the program starts inherit that folder. Empty only when even that cannot be made.
QString privateFolder();

// The files kept there.
inline constexpr char kInstanceLockName[] = "instance.lock";
inline constexpr char kRegistrationStoreName[] = "com-registry";
inline constexpr char kLockSuffix[] = ".lock";

} // namespace sys
