#pragma once
// Device-context handles: each printer object gets a handle that GetDeviceCaps resolves back to
// the printer. Internal to platform/forms.
#include <cstdint>

namespace forms {

class PrinterObject;

namespace detail {

// A fresh non-zero handle for printer; valid until released.
int32_t acquireDeviceContext(PrinterObject* printer);
void releaseDeviceContext(int32_t hdc);
// The printer a handle stands for, or nullptr.
PrinterObject* printerOfDeviceContext(int32_t hdc);
// Whether printer holds a handle of its own.
bool hasDeviceContext(PrinterObject* printer);
// The program's printer object if one has been created or installed, without creating one.
PrinterObject* installedPrinter();

} // namespace detail
} // namespace forms
