#pragma once
// The program's title, version and globals as a fresh start has them, on a recording printer:
// what the tests that run the window's start-up set up first.
#include "app/Globals.h"
#include "platform/forms/Printer.h"
#include "platform/forms/testing/RecordingSurface.h"
#include "platform/system/App.h"

#include <memory>

namespace apptest {

inline void freshProgram() {
    sys::App::setTitle(QStringLiteral("Lorvex"));
    sys::App::setVersion(2, 10, 244);
    forms::setPrinter(std::make_unique<forms::testing::RecordingPrinter>());
    AppPath.clear();
    LangFile.clear();
    LangOffset = 0;
}

} // namespace apptest
