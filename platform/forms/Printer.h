#pragma once
// The printer object: stands for the user's default printer. Every request it cannot carry out
// raises run-time error 482 (printer error) with a description of what failed.
#include "platform/forms/Surface.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace forms {

// Scale modes of the printer object (the classic numbering).
namespace scale {
constexpr int16_t Twip = 1;
constexpr int16_t Point = 2;
constexpr int16_t Pixel = 3;
constexpr int16_t Inch = 5;
constexpr int16_t Millimeter = 6;
constexpr int16_t Centimeter = 7;
} // namespace scale

class PrinterObject : public Surface {
public:
    // Unit of ScaleWidth, ScaleHeight and drawing coordinates; twips until changed.
    virtual int16_t ScaleMode() = 0;
    virtual void setScaleMode(int16_t mode) = 0;
    // The paper's size in twips (1/1440 inch), whatever the scale mode.
    virtual int32_t Width() = 0;
    virtual int32_t Height() = 0;
    // The device context handle that GetDeviceCaps resolves to this printer.
    virtual int32_t hDC() = 0;
    // Device capabilities by GetDeviceCaps index (PHYSICALOFFSETX/Y in device dots ...).
    virtual int32_t deviceCaps(int32_t index) = 0;
    // The job's copy count; values the printer refuses raise 482.
    virtual int16_t Copies() = 0;
    virtual void setCopies(int16_t copies) = 0;
    // The drawing colour for text.
    virtual void setForeColor(QColor color) = 0;
    // No item: an empty line, which begins the job. A text: the text at the current position,
    // then a line break.
    virtual void Print() = 0;
    virtual void Print(const QString& text) = 0;
    // Ends the job and hands it to the printer.
    virtual void EndDoc() = 0;
};

// The program's printer object (created on first use for the default printer).
PrinterObject& Printer();
// Replaces the printer object (tests, other back ends) and returns the previous one.
std::unique_ptr<PrinterObject> setPrinter(std::unique_ptr<PrinterObject> printer);

} // namespace forms
