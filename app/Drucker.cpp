/*
 * Finds the default printer's unprintable margins. It switches the printer to millimetre scale and
 * compares the full page size with the printable area. It also reads the physical offsets of the
 * printable area from the device context. The old scale mode is put back as the last step, so an
 * error before that step leaves the printer in millimetres.
 */
#include "app/Drucker.h"

#include "platform/forms/Printer.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Trap.h"
#include "platform/system/Gdi.h"

namespace {
// Height and Width are divided by this to turn them into millimetres.
constexpr double TwipsPerMillimetre = 56.7;
// The offsets are taken as dots of a 300-dpi printer, whatever the printer's resolution.
constexpr double DotsPerMillimetre = 11.8125;
} // namespace

void DruckRand(int16_t& left, int16_t& right, int16_t& top, int16_t& bottom) {
    rt::Trap trap{"Drucker", "DruckRand"};
    trap.body([&] {
        int16_t oldMode = 0;
        double H = 0, W = 0;
        float SH = 0, SW = 0;
        trap.line(50010, [&] { oldMode = forms::Printer().ScaleMode(); });
        trap.line(50020, [&] { forms::Printer().setScaleMode(forms::scale::Millimeter); });
        trap.line(50030, [&] { H = forms::Printer().Height() / TwipsPerMillimetre; });
        trap.line(50040, [&] { SH = forms::Printer().ScaleHeight(); });
        trap.line(50050, [&] { W = forms::Printer().Width() / TwipsPerMillimetre; });
        trap.line(50060, [&] { SW = forms::Printer().ScaleWidth(); });
        trap.line(50070, [&] {
            left = rt::CInt(sys::GetDeviceCaps(forms::Printer().hDC(), sys::PHYSICALOFFSETX) /
                            DotsPerMillimetre);
        });
        // Uses left before its increment below. For example, W 210, SW 203.2 and left 4 give
        // Int(2.8) + 1 = 3.
        trap.line(50080, [&] { right = rt::CInt(rt::Int(W - SW - left) + 1); });
        // Comes after right has used left, so the extra millimetre is not subtracted twice.
        trap.line(50090, [&] { left = rt::Add16(left, 1); });
        trap.line(50100, [&] {
            top = rt::CInt(sys::GetDeviceCaps(forms::Printer().hDC(), sys::PHYSICALOFFSETY) /
                           DotsPerMillimetre);
        });
        // As with right, top is used here before its own increment.
        trap.line(50110, [&] { bottom = rt::CInt(rt::Int(H - SH - top) + 1); });
        trap.line(50120, [&] { top = rt::Add16(top, 1); });
        trap.line(50130, [&] { forms::Printer().setScaleMode(oldMode); });
    });
}
