#include "platform/forms/Printer.h"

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
    // Creating the object asks nothing of CUPS: the default printer is looked up at the first
    // request.
    if (!printer)
        printer = std::make_unique<QtPrinter>();
    return *printer;
}

std::unique_ptr<PrinterObject> setPrinter(std::unique_ptr<PrinterObject> printer) {
    std::swap(slot(), printer);
    return printer;
}

} // namespace forms
