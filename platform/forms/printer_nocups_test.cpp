// The program's printer object when CUPS cannot be reached: every request raises the printer
// error with a clear description; nothing crashes or exits.
#include "platform/forms/Printer.h"
#include "platform/forms/testing/TestApp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/system/Gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

class NoCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before anything in this process talks to CUPS: a server that is not there.
        ::setenv("CUPS_SERVER", "/nonexistent/lorvex/cups.sock", 1);
        forms::testing::testApp();
    }
};

TEST_F(NoCups, EveryRequestOfTheProgramsPrinterRaisesPrinterError) {
    forms::PrinterObject& printer = forms::Printer();
    const QImage picture(4, 4, QImage::Format_RGB32);
    const std::vector<std::pair<const char*, std::function<void()>>> requests = {
        {"Copies", [&] { printer.Copies(); }},
        {"setCopies", [&] { printer.setCopies(3); }},
        {"ScaleMode", [&] { printer.ScaleMode(); }},
        {"setScaleMode", [&] { printer.setScaleMode(forms::scale::Millimeter); }},
        {"Width", [&] { printer.Width(); }},
        {"Height", [&] { printer.Height(); }},
        {"ScaleWidth", [&] { printer.ScaleWidth(); }},
        {"ScaleHeight", [&] { printer.ScaleHeight(); }},
        {"hDC", [&] { printer.hDC(); }},
        {"deviceCaps", [&] { printer.deviceCaps(sys::PHYSICALOFFSETY); }},
        {"setForeColor", [&] { printer.setForeColor(Qt::gray); }},
        {"Print", [&] { printer.Print(); }},
        {"Print text", [&] { printer.Print(QStringLiteral("protocol line")); }},
        {"Line", [&] { printer.Line(0, 0, 10, 10, QColor(Qt::black)); }},
        {"PaintPicture", [&] { printer.PaintPicture(picture, 0, 0, 10, 10); }},
        {"EndDoc", [&] { printer.EndDoc(); }},
    };
    // Twice: a failed request leaves nothing behind that changes the next one.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [name, request] : requests) {
            try {
                request();
                ADD_FAILURE() << name << " succeeded without a printer";
            } catch (const rt::RuntimeError& e) {
                EXPECT_EQ(e.number(), rt::err::PrinterError) << name;
                EXPECT_EQ(e.description(), QStringLiteral("No default printer is set up")) << name;
            }
        }
    }
    // An unknown handle is no device.
    EXPECT_EQ(sys::GetDeviceCaps(0x7777, sys::PHYSICALOFFSETX), 0);
}

} // namespace
