#pragma once
// Self-registration out of process: the registration helper, a small program beside the platform
// library, loads a library and runs one of its registration exports. A library that crashes or
// hangs, also while it is being loaded, ends only the helper, and a helper that is ended can no
// longer register anything. (A thread cannot be ended safely; a process can.)
//
// At most one helper runs. It leads a process group of its own, and ending it ends that group, so
// nothing a library starts outlives it. It serves one request at a time, so the libraries that
// every plug-in brings are loaded once for a run of registrations; the host ends it when the run
// is over (EndIdleRegistrationHelper), else it ends by itself after its idle time. Requests and
// answers are framed with a sequence number: a helper that sends anything else is ended, and the
// next request has a fresh one. One caller at a time (the user-interface thread).
#include "platform/system/RegistrationHelperAnswer.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace sys {

// The helper's program file, beside the platform library (that is, the program's folder).
QString registrationHelperPath();

// Hands the export `exportName` ("DllRegisterServer" or "DllUnregisterServer") of the library at
// `libraryPath` (a path with a "/": nothing is searched) to the helper, starting one when none
// runs. The helper's process id, or 0 when no helper could take the request.
pid_t StartRegistrationHelper(const QByteArray& libraryPath, const char* exportName);
// Waits at most `milliseconds` for the helper to finish the request. True when it answered
// (`answer`, when given, receives a RegistrationHelperAnswer) or ended without the answer (a
// crash, or bytes that were not the answer: the helper is then ended; `answer` receives -1).
bool WaitForRegistrationHelper(pid_t pid, uint32_t milliseconds, int* answer = nullptr);
// Ends the helper and its group at once and reaps it, so nothing of it runs on.
void EndRegistrationHelper(pid_t pid);
// Ends and reaps the helper and its group, if there is one: the end of a run of registrations.
void EndIdleRegistrationHelper();

// Tests: how long a helper started from now on waits for the next request before it ends by
// itself (milliseconds; 0 or less: the default, a second), and a call for each request handed to a
// helper, just before it goes.
void setRegistrationHelperIdleForTesting(int milliseconds);
void setRegistrationRequestObserverForTesting(std::function<void(const QByteArray&)> observer);

} // namespace sys
