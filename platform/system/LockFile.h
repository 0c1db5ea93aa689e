#pragma once
// Lock files in the user's private folder. Whatever stands at a lock's path that is not a regular
// file of this user (a link, a pipe, a folder, another user's file) was not made by the program
// and protects nothing, so it is replaced; no process can hold a lock on it.
#include <QString>

namespace sys {

// The lock file at path, opened for locking (close-on-exec): a regular file of this user,
// created with mode 0600 when missing. -1 when none can be had; reason, when given, then says why.
int openLockFile(const QString& path, QString* reason = nullptr);

// Removes what stands at path without following a link: a folder with its contents, anything
// else by itself. False (errno set) when something is left.
bool removeEntry(const QString& path);

} // namespace sys
