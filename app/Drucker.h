#pragma once
// Printer helpers of the program.
#include <cstdint>

// The default printer's unprintable margins in whole millimetres. Each argument is written as
// soon as its value is known; the printer's scale mode is left as it was.
void DruckRand(int16_t& left, int16_t& right, int16_t& top, int16_t& bottom);
