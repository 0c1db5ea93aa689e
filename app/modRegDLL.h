#pragma once
// Self-registration of libraries, run on a worker thread with a limited wait.
#include <QString>

// Runs the library's DllRegisterServer (registerFlag true) or DllUnregisterServer on a new
// thread and returns when it has finished or after at most 5000 ms. Nothing is reported back:
// a library that cannot be loaded, lacks the export or does not finish in time is passed over.
// A library whose worker is still running stays loaded.
void RegServe(const QString& path, bool registerFlag);
