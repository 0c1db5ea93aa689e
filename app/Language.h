#pragma once
// The stored language: section "Optionen", key "Sprache" under the program's title, holding the
// language offset as decimal text after one blank (" 0", " 1000", " 2000", " 3000").
#include <cstdint>

// The stored offset, 0 when none is stored. A value that is no 16-bit whole number raises
// run-time error 13 or 6 for the caller's trap; blanks around the number are accepted.
int16_t readLanguageSetting();
// Stores the offset in the format above.
void saveLanguageSetting(int16_t offset);
