#pragma once
// Self-registration of libraries, run out of process with a limited wait.
#include <QString>

// Runs the library's DllRegisterServer (registerFlag true) or DllUnregisterServer in the
// registration helper, a process of its own, and returns when it has finished or after at most
// 5000 ms. Nothing is reported back: a library that cannot be loaded, lacks the export, crashes
// or does not finish in time is passed over. A helper that outlasts the wait is ended, so its
// registration never lands later; at most one helper runs at a time.
void RegServe(const QString& path, bool registerFlag);

// A run of registrations (the plug-in search, the closing sequence): when it is over, however it
// is left, the registration helper is ended with everything a plug-in started in it, instead of
// waiting idle for a request that does not come.
class RegistrationRun {
public:
    RegistrationRun() = default;
    RegistrationRun(const RegistrationRun&) = delete;
    RegistrationRun& operator=(const RegistrationRun&) = delete;
    ~RegistrationRun();
};
