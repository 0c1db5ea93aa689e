#pragma once
// The application object widget and printer tests need; created once, never destroyed, so no
// Qt object outlives it at the process's end.
#include <QApplication>

namespace forms::testing {

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "lorvex-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace forms::testing
