#pragma once
// Writes to files the user may have replaced by something else: nothing here waits on a pipe or
// a device, writes through a symbolic link, or leaves half a write behind. Every failure raises
// run-time error 75 (Path/File access error) naming the file and the system's reason.
#include <QByteArray>
#include <QString>

namespace sys {

// Appends bytes to the regular file at path (created when missing), whole or not at all: after
// a short write the file is cut back to its old end.
void appendWhole(const QString& path, const QByteArray& bytes);

// Replaces the content of the regular file at path (created when missing) by bytes. A file
// that cannot take all of them is left empty.
void replaceContents(const QString& path, const QByteArray& bytes);

// Writes all bytes at fd's position, going on after interruptions; 0, or the errno of the
// failure (ENOSPC for a write that took nothing).
int writeAll(int fd, const QByteArray& bytes);

// Raises 75 when something other than a regular file stands at path (a link to a regular file
// is accepted); a missing file (or folder) is fine. Opening never waits.
void requireRegularOrMissing(const QString& path);

} // namespace sys
