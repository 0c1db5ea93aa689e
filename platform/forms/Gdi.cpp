#include "platform/system/Gdi.h"

#include "platform/forms/DeviceContexts.h"
#include "platform/forms/Printer.h"

#include <map>

namespace forms::detail {

namespace {
struct Registry {
    std::map<int32_t, PrinterObject*> printers;
    int32_t next = 0x4C01;
};
// Never destroyed: printer objects may outlive it at the process's end.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}
} // namespace

int32_t acquireDeviceContext(PrinterObject* printer) {
    auto& r = registry();
    const int32_t hdc = r.next++;
    r.printers[hdc] = printer;
    return hdc;
}

void releaseDeviceContext(int32_t hdc) {
    registry().printers.erase(hdc);
}

PrinterObject* printerOfDeviceContext(int32_t hdc) {
    auto& r = registry();
    const auto it = r.printers.find(hdc);
    return it == r.printers.end() ? nullptr : it->second;
}

bool hasDeviceContext(PrinterObject* printer) {
    for (const auto& [hdc, p] : registry().printers)
        if (p == printer)
            return true;
    return false;
}

} // namespace forms::detail

namespace sys {

int32_t GetDeviceCaps(int32_t hdc, int32_t index) {
    if (auto* printer = forms::detail::printerOfDeviceContext(hdc))
        return printer->deviceCaps(index);
    // Another back end installed as the program's printer (a test double) answers for its own
    // handle.
    auto* installed = forms::detail::installedPrinter();
    if (installed && hdc != 0 && !forms::detail::hasDeviceContext(installed) &&
        installed->hDC() == hdc)
        return installed->deviceCaps(index);
    return 0;
}

} // namespace sys
