#pragma once
// The application object widget and printer tests need; created once, never destroyed, so no
// Qt object outlives it at the process's end.
#include <QApplication>
#include <gtest/gtest.h>

namespace forms::testing {

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "lorvex-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Creates the application object before the first test of a suite that needs it:
//   const auto* const g_env = ::testing::AddGlobalTestEnvironment(new TestAppEnvironment);
class TestAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { testApp(); }
};

} // namespace forms::testing
