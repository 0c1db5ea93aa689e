#pragma once
// The program's number conventions, used everywhere instead of bare casts:
// conversion to 16/32-bit integers rounds half to even and raises error 6 (overflow) out of range;
// integer division converts both operands first and truncates; float division by zero raises 11
// (0/0 raises 6); lengths are stored as the nearest 32-bit float.
#include <QString>
#include <cstdint>

namespace rt {

int16_t CInt(double v);
int32_t CLng(double v);
float CSng(double v);
// The largest whole number not above v (-0.5 gives -1).
double Int(double v);
// Integer division: both operands converted to 32-bit integers first, quotient truncated.
int32_t IntDiv(double a, double b);
// Floating division: a non-zero value divided by zero raises 11, 0/0 raises 6.
double FDiv(double a, double b);

// 16-bit signed arithmetic; a result outside -32768..32767 raises 6.
int16_t Add16(int32_t a, int32_t b);
int16_t Sub16(int32_t a, int32_t b);
int16_t Mul16(int32_t a, int32_t b);

// The numeric value a text begins with: blanks, TABs and line feeds anywhere are skipped; an
// optional sign, digits, "." and an exponent are read; "&H" and "&O" introduce hexadecimal and
// octal whole numbers; reading stops at the first character that cannot continue the number;
// no number gives 0.
double Val(const QString& text);

// Strict conversion of a text to a 16-bit integer, with or without blanks around the number:
// a text that is no number raises 13, one outside -32768..32767 raises 6.
int16_t CIntText(const QString& text);

// Decimal text with at least minDigits digits, leading zeros ("00" and "0000" patterns).
QString FormatDigits(int64_t value, int minDigits);

} // namespace rt
