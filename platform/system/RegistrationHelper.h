#pragma once
// Self-registration out of process: the registration helper, a small program beside the platform
// library, loads a library and runs one of its registration exports. A library that crashes or
// hangs, also while it is being loaded, ends only the helper, and a helper that is ended can no
// longer register anything. (A thread cannot be ended safely; a process can.)
//
// At most one helper runs. It serves one request at a time and waits a second for the next one,
// so the libraries that every plug-in brings are loaded once for a run of registrations; then it
// ends by itself and is reaped by the next request or when the program ends. One caller at a time
// (the user-interface thread).
#include "platform/system/RegistrationHelperAnswer.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>

namespace sys {

// The helper's program file, beside the platform library (that is, the program's folder).
QString registrationHelperPath();

// Hands the export `exportName` ("DllRegisterServer" or "DllUnregisterServer") of the library at
// `libraryPath` (a path with a "/": nothing is searched) to the helper, starting one when none
// runs. The helper's process id, or 0 when no helper could take the request.
pid_t StartRegistrationHelper(const QByteArray& libraryPath, const char* exportName);
// Waits at most `milliseconds` for the helper to finish the request. True when it answered
// (`answer`, when given, receives a RegistrationHelperAnswer) or ended without an answer (a
// crash; `answer` receives -1).
bool WaitForRegistrationHelper(pid_t pid, uint32_t milliseconds, int* answer = nullptr);
// Ends the helper at once and reaps it, so nothing of it runs on.
void EndRegistrationHelper(pid_t pid);
// Ends and reaps the helper that waits for a request, if there is one.
void EndIdleRegistrationHelper();

} // namespace sys
