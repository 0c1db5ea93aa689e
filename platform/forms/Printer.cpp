#include "platform/forms/Printer.h"

#include "platform/forms/DeviceContexts.h"
#include "platform/forms/QtPrinter.h"

namespace forms {

namespace {
std::unique_ptr<PrinterObject>& slot() {
    static std::unique_ptr<PrinterObject> printer;
    return printer;
}
} // namespace

PrinterObject& Printer() {
    auto& printer = slot();
    // Creating the object asks nothing of CUPS: without a default printer the first request
    // raises the printer error, not the program's start.
    if (!printer)
        printer = std::make_unique<QtPrinter>();
    return *printer;
}

std::unique_ptr<PrinterObject> setPrinter(std::unique_ptr<PrinterObject> printer) {
    std::swap(slot(), printer);
    return printer;
}

namespace detail {
PrinterObject* installedPrinter() {
    return slot().get();
}
} // namespace detail

} // namespace forms
