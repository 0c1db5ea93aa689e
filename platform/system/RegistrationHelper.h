#pragma once
// Self-registration out of process: the registration helper, a small program beside the platform
// library, loads a library and runs one of its registration exports. A library that crashes or
// hangs, also while it is being loaded, ends only the helper, and a helper that is ended can no
// longer register anything. (A thread cannot be ended safely; a process can.)
#include "platform/system/RegistrationHelperExit.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace sys {

// The helper's program file, beside the platform library (that is, the program's folder).
QString registrationHelperPath();

// Starts the helper on the export `exportName` ("DllRegisterServer" or "DllUnregisterServer") of
// the library at `libraryPath` (a path with a "/": nothing is searched). The helper's process id,
// or 0 when it could not be started.
pid_t StartRegistrationHelper(const QByteArray& libraryPath, const char* exportName);
// Waits at most `milliseconds` for the helper to end. True when it ended, and then it is reaped
// and `status`, when given, receives its wait status.
bool WaitForRegistrationHelper(pid_t pid, uint32_t milliseconds, int* status = nullptr);
// Ends the helper at once and reaps it, so nothing of it runs on.
void EndRegistrationHelper(pid_t pid);

} // namespace sys
