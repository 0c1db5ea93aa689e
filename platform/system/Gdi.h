#pragma once
// gdi32 stand-in: device capabilities of the printer's device context.
#include <cstdint>

namespace sys {

constexpr int32_t PHYSICALOFFSETX = 112;
constexpr int32_t PHYSICALOFFSETY = 113;

// Resolves hdc (the printer object's hDC) and answers the capability; 0 for an unknown handle.
int32_t GetDeviceCaps(int32_t hdc, int32_t index);

} // namespace sys
