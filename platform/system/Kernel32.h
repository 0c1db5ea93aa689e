#pragma once
// The kernel32 calls the program makes: the initialisation-file reader, the temporary folder,
// libraries loaded by full path, and worker threads with a wait of limited length.
// Texts cross these calls as QString; files and library paths are bytes on disk, in the
// locale's 8-bit encoding (library paths) or Windows-1252 (initialisation files).
#include <QString>
#include <cstdint>

namespace sys {

// An opened library (the loader's own handle).
using HMODULE = void*;
// An exported function, of whatever signature the library gave it.
using FARPROC = void (*)();
// A kernel object (here: a thread) as the program holds it; CloseHandle gives it back.
struct KernelObject;
using HANDLE = KernelObject*;
// A thread's start routine: its result becomes the thread's exit code.
using LPTHREAD_START_ROUTINE = uint32_t (*)(void* parameter);

constexpr uint32_t Infinite = 0xFFFFFFFFu;
constexpr uint32_t WaitObject0 = 0;
constexpr uint32_t WaitTimeout = 258;
constexpr uint32_t WaitFailed = 0xFFFFFFFFu;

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

// Loads a library by its full path (immediate binding, symbols kept local). A name without "/"
// is refused: nothing is searched on a library path. Null when it cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);
// The exported function of that exact name, or null.
FARPROC GetProcAddress(HMODULE module, const char* procName);
bool FreeLibrary(HMODULE module);

// Starts a thread at once (default stack size) that runs start(parameter). threadId, when not
// null, receives the thread's system id. Null when no thread could be started.
HANDLE CreateThread(LPTHREAD_START_ROUTINE start, void* parameter, uint32_t* threadId);
// Waits until the thread has ended (WaitObject0) or the time is up (WaitTimeout);
// WaitFailed for a handle that is not open.
uint32_t WaitForSingleObject(HANDLE handle, uint32_t milliseconds);
// Gives the handle back. A thread that still runs goes on running.
bool CloseHandle(HANDLE handle);

} // namespace sys
