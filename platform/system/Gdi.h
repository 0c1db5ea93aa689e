#pragma once
// gdi32 stand-in: device contexts and their capabilities. A device (the printer object) takes a
// handle that GetDeviceCaps resolves back to it.
#include <cstdint>
#include <functional>

namespace sys {

constexpr int32_t PHYSICALOFFSETX = 112;
constexpr int32_t PHYSICALOFFSETY = 113;

// Resolves hdc and answers the capability; 0 for an unknown handle.
int32_t GetDeviceCaps(int32_t hdc, int32_t index);

// A device's answer by capability index.
using DeviceCaps = std::function<int32_t(int32_t index)>;
// A fresh non-zero handle that GetDeviceCaps resolves to caps; valid until released.
int32_t acquireDeviceContext(DeviceCaps caps);
void releaseDeviceContext(int32_t hdc);

} // namespace sys
