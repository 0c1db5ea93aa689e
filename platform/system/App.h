#pragma once
// The application object: the program's folder, file name, title and version, and whether
// another instance of the program is already running.
#include <QString>

namespace sys {

class App {
public:
    // The folder of the running program, without a closing "/" (except the root folder "/").
    static QString Path();
    // The program file's name without its extension ("Lorvex").
    static QString EXEName();
    static QString Title();
    static int Major();
    static int Minor();
    static int Revision();

    static void setTitle(const QString& title);
    static void setVersion(int major, int minor, int revision);
    // Tests point the program's folder elsewhere; an empty text goes back to the real one.
    static void setPathForTesting(const QString& path);

    // True when another instance of this program that shares this user's registration store
    // (sys::privateFolder) is already running, wherever its file lies.
    // The first call claims the instance for this process for as long as it runs. When the
    // instance lock or the registration store's lock cannot be had, even after replacing what
    // stands in their place, it says so in one line on standard error and ends the process
    // (exit code 1): the program never runs unguarded.
    static bool PrevInstance();
};

} // namespace sys
