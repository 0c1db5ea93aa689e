#include "platform/system/Gdi.h"

#include <map>
#include <mutex>

namespace sys {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<int32_t, DeviceCaps> devices;
    int32_t next = 0x4C01;
};
// Never destroyed: devices may outlive it at the process's end.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}
} // namespace

int32_t acquireDeviceContext(DeviceCaps caps) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const int32_t hdc = r.next++;
    r.devices[hdc] = std::move(caps);
    return hdc;
}

void releaseDeviceContext(int32_t hdc) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.devices.erase(hdc);
}

int32_t GetDeviceCaps(int32_t hdc, int32_t index) {
    DeviceCaps caps;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.devices.find(hdc);
        if (it == r.devices.end())
            return 0;
        caps = it->second;
    }
    // Outside the lock: the device may raise its own error.
    return caps(index);
}

} // namespace sys
