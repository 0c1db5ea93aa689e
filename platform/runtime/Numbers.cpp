/*
 * Numeric conversions and arithmetic under the runtime's overflow and error rules: rounding to 16-
 * and 32-bit integers goes to nearest with ties to even, divisions check their divisor, and 16-bit
 * sums and products are range-checked. Text is read by one parser that accepts decimal numbers
 * with an optional E or D exponent, as well as &H and &O integer literals, and it skips blanks
 * anywhere. Val takes whatever number begins the text and gives 0 otherwise, while CIntText
 * requires the whole trimmed text to be one number. Failures raise Overflow, DivisionByZero or
 * TypeMismatch.
 */
#include "platform/runtime/Numbers.h"

#include "platform/runtime/RuntimeError.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// NaN raises at once, while infinities pass through and are caught by the range checks in CInt and
// CLng. For example, 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double v) {
    if (std::isnan(v))
        raiseError(err::Overflow);
    return std::nearbyint(v); // the default rounding mode is to nearest, ties to even
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Parses the number at the start of text (blanks anywhere skipped). Returns false when the text
// does not begin with a number; consumed tells how many characters the number took.
bool parseNumber(const QString& text, double& value, qsizetype& consumed) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Blanks are skipped before each character is read, so "1 2" parses as 12, and blanks after
    // the number count in consumed.
    auto skip = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    auto peek = [&]() -> QChar {
        skip();
        return i < n ? text[i] : QChar();
    };

    value = 0;
    consumed = 0;
    QChar c = peek();
    // An ampersand not followed by H or O, or by no valid digit, gives no number.
    if (c == u'&') {
        qsizetype save = i;
        ++i;
        QChar kind = peek().toUpper();
        int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0) {
            i = save;
            return false;
        }
        ++i;
        uint64_t acc = 0;
        int digits = 0;
        for (;;) {
            QChar d = peek();
            int dv = -1;
            if (d.isDigit() && d.unicode() < 128)
                dv = d.unicode() - '0';
            else if (base == 16 && d.toUpper() >= u'A' && d.toUpper() <= u'F')
                dv = d.toUpper().unicode() - 'A' + 10;
            if (dv < 0 || dv >= base)
                break;
            acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(dv);
            // Checked after each digit, so &H100000000 raises Overflow at its ninth digit.
            if (acc > 0xFFFFFFFFull)
                raiseError(err::Overflow);
            ++digits;
            ++i;
        }
        if (digits == 0) {
            i = save;
            return false;
        }
        // Values that fit 16 bits are read as 16-bit integers, others as 32-bit (&HFFFF is -1).
        if (acc <= 0xFFFFull)
            value = static_cast<int16_t>(static_cast<uint16_t>(acc));
        else
            value = static_cast<int32_t>(static_cast<uint32_t>(acc));
        consumed = i;
        return true;
    }

    std::string digits;
    if (c == u'+' || c == u'-') {
        if (c == u'-')
            digits += '-';
        ++i;
    }
    bool mantissa = false;
    // Only ASCII digits count; any other Unicode digit ends the number.
    while (peek().isDigit() && text[i].unicode() < 128) {
        digits += static_cast<char>(text[i].unicode());
        mantissa = true;
        ++i;
    }
    if (peek() == u'.') {
        qsizetype dot = i;
        ++i;
        bool frac = false;
        std::string f;
        while (peek().isDigit() && text[i].unicode() < 128) {
            f += static_cast<char>(text[i].unicode());
            frac = true;
            ++i;
        }
        // A dot belongs to the number when digits stand on either side of it, as in "5." and ".5".
        // A lone dot is given back, and with no digits before it the text is no number.
        if (frac || mantissa) {
            digits += '.';
            digits += f;
            mantissa = true;
        } else {
            i = dot;
        }
    }
    if (!mantissa)
        return false;
    // Set before the exponent is read, so an E or D without digits, as in "2E", leaves the value
    // at 2 and consumed just before the letter.
    consumed = i;
    QChar e = peek().toUpper();
    // D is accepted as an exponent letter and rewritten to e for strtod, so "1D3" reads as 1000.
    if (e == u'E' || e == u'D') {
        qsizetype save = i;
        ++i;
        std::string ex = "e";
        QChar s = peek();
        if (s == u'+' || s == u'-') {
            ex += static_cast<char>(s.unicode());
            ++i;
        }
        bool any = false;
        while (peek().isDigit() && text[i].unicode() < 128) {
            ex += static_cast<char>(text[i].unicode());
            any = true;
            ++i;
        }
        if (any) {
            digits += ex;
            consumed = i;
        } else {
            i = save;
        }
    }
    // Underflow is not an error here, because strtod returns a value at or near zero.
    value = std::strtod(digits.c_str(), nullptr);
    if (std::isinf(value))
        raiseError(err::Overflow);
    return true;
}

} // namespace

int16_t CInt(double v) {
    double r = roundHalfEven(v);
    // 32767.5 rounds to its even neighbour 32768 and so raises.
    if (r < -32768.0 || r > 32767.0)
        raiseError(err::Overflow);
    return static_cast<int16_t>(r);
}

int32_t CLng(double v) {
    double r = roundHalfEven(v);
    if (r < -2147483648.0 || r > 2147483647.0)
        raiseError(err::Overflow);
    return static_cast<int32_t>(r);
}

float CSng(double v) {
    // Only NaN and magnitudes above FLT_MAX raise; values too small for float lose precision or
    // become zero.
    if (std::isnan(v) || std::fabs(v) > static_cast<double>(FLT_MAX))
        raiseError(err::Overflow);
    return static_cast<float>(v);
}

// Rounds toward negative infinity, so Int(-2.5) is -3.
double Int(double v) {
    return std::floor(v);
}

int32_t IntDiv(double a, double b) {
    // Both operands are rounded first, so IntDiv(7.5, 2) divides 8 by 2. The quotient truncates
    // toward zero, so IntDiv(-7, 2) gives -3.
    int32_t la = CLng(a);
    int32_t lb = CLng(b);
    if (lb == 0)
        raiseError(err::DivisionByZero);
    // This is the only 32-bit quotient that does not fit, because its result would be 2147483648.
    if (la == std::numeric_limits<int32_t>::min() && lb == -1)
        raiseError(err::Overflow);
    return la / lb;
}

double FDiv(double a, double b) {
    if (b == 0.0)
        raiseError(a == 0.0 ? err::Overflow : err::DivisionByZero);
    double r = a / b;
    // Catches results too large for a double, such as 1e300 / 1e-300.
    if (std::isinf(r) || std::isnan(r))
        raiseError(err::Overflow);
    return r;
}

static int16_t check16(int32_t v) {
    if (v < -32768 || v > 32767)
        raiseError(err::Overflow);
    return static_cast<int16_t>(v);
}

int16_t Add16(int32_t a, int32_t b) {
    return check16(a + b);
}
int16_t Sub16(int32_t a, int32_t b) {
    return check16(a - b);
}
int16_t Mul16(int32_t a, int32_t b) {
    // Widened to 64 bits so that the product of any two 32-bit inputs is exact before the range
    // check.
    int64_t p = static_cast<int64_t>(a) * b;
    if (p < -32768 || p > 32767)
        raiseError(err::Overflow);
    return static_cast<int16_t>(p);
}

double Val(const QString& text) {
    double value;
    qsizetype consumed;
    // Text that does not start with a number gives 0, and characters after the number are ignored,
    // so "12abc" gives 12.
    return parseNumber(text, value, consumed) ? value : 0.0;
}

int16_t CIntText(const QString& text) {
    QString t = text.trimmed();
    double value;
    qsizetype consumed;
    // Only surrounding blanks are allowed here; blanks inside the number make it no number.
    if (t.isEmpty() || t.contains(u' ') || t.contains(u'\t') || t.contains(u'\n') ||
        !parseNumber(t, value, consumed) || consumed != t.size())
        raiseError(err::TypeMismatch);
    // Fractions are rounded here, so "2.5" gives 2 and "1.5" gives 2.
    return CInt(value);
}

QString FormatDigits(int64_t value, int minDigits) {
    // The sign is not counted in minDigits, so FormatDigits(-7, 3) gives "-007".
    QString digits = QString::number(value < 0 ? -value : value);
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), u'0') + digits;
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace rt
