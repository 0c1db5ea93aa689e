// Val (the copies box's number reader) over thousands of generated texts, against a small
// reference reader written here, from one fixed seed so that every run tries the same texts.
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr int kCases = 5000;

// The reference: drop every blank, TAB and line feed, then read the longest number at the start.
// nullopt stands for an overflow (error 6).
std::optional<double> referenceVal(const QString& text) {
    // Anything outside ASCII becomes 0x7f, which no rule below accepts, so such a character ends
    // the number; digits of another script are not read as digits.
    std::string s;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The prefix must be the first two characters that remain once blanks are dropped, so "& H1F"
    // is read as "&H1F".
    if (s.size() >= 2 && s[0] == '&' &&
        (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        unsigned long long acc = 0;
        std::size_t i = 2;
        for (; i < s.size(); ++i) {
            int d = -1;
            if (isDigit(s[i]))
                d = s[i] - '0';
            else if (base == 16 && std::toupper(static_cast<unsigned char>(s[i])) >= 'A' &&
                     std::toupper(static_cast<unsigned char>(s[i])) <= 'F')
                d = std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 10;
            // An octal 8 or 9 fails d < base and ends the number as well.
            if (d < 0 || d >= base)
                break;
            acc = acc * base + d;
            // An accumulated value above 32 bits is an overflow, even when more digits follow.
            if (acc > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // Nothing after the prefix, as in "&Hx" or "&", reads as 0.
        if (i == 2)
            return 0.0;
        // Up to 16 bits the value is a 16-bit integer, above that a 32-bit one.
        if (acc <= 0xFFFF)
            return acc >= 0x8000 ? double(acc) - 65536.0 : double(acc);
        return acc >= 0x80000000ull ? double(acc) - 4294967296.0 : double(acc);
    }
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && isDigit(s[i]))
        number += s[i++], ++intDigits;
    // A point is taken only when there is a digit on one of its sides, so "." alone gives 0, and
    // "12.34.56" stops at the second point.
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::string frac;
        while (j < s.size() && isDigit(s[j]))
            frac += s[j++], ++fracDigits;
        if (intDigits + fracDigits > 0) {
            number += '.' + frac;
            i = j;
        }
    }
    // A sign with no digits, or text such as "abc", reads as 0.
    if (intDigits + fracDigits == 0)
        return 0.0;
    // An exponent is kept only when it has at least one digit, so "1e" and "1e+" both read as 1,
    // and D counts the same as E.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        std::size_t expDigits = 0;
        while (j < s.size() && isDigit(s[j]))
            exponent += s[j++], ++expDigits;
        if (expDigits > 0)
            number += exponent;
    }
    // strtod of the assembled text sets the rounding that Val must match exactly; a result of
    // infinity counts as overflow.
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value))
        return std::nullopt;
    return value;
}

// Texts made of the tokens a number is built from, some garbage and blanks in between.
class TextGenerator {
public:
    explicit TextGenerator(uint32_t seed) : m_random(seed) {}

    QString next() {
        QString text;
        // pick is inclusive at both ends, so a text has 1 to 8 tokens and case 13 reaches the
        // default.
        const int tokens = pick(1, 8);
        for (int t = 0; t < tokens; ++t) {
            switch (pick(0, 13)) {
            case 0:
                text += digits(pick(1, 3));
                break;
            case 1:
                text += digits(pick(1, 25));
                break;
            case 2: // near and beyond the range of a double
                text += digits(pick(290, 420));
                break;
            case 3:
                text += u'.';
                break;
            case 4:
                text += QChar(u"+-"[pick(0, 1)]);
                break;
            case 5:
                text += QChar(u"EeDd"[pick(0, 3)]);
                break;
            case 6:
                text += u'E';
                text += QChar(u"+-"[pick(0, 1)]);
                text += digits(pick(1, 4));
                break;
            case 7:
                text += u'&' + QString(QChar(u"HhOo"[pick(0, 3)]));
                break;
            case 8:
                text += hexDigits(pick(1, 10));
                break;
            case 9:
                text += QChar(u" \t\n"[pick(0, 2)]);
                break;
            case 10:
                text += QChar(u"xZ,;$%"[pick(0, 5)]);
                break;
            case 11: // digits of another script
                text += QChar(char16_t(0x0660 + pick(0, 9)));
                break;
            case 12:
                // Any character from 0x80 to 0x2FFF, which the reference treats as a stop.
                text += QChar(char16_t(pick(0x80, 0x2FFF)));
                break;
            default:
                text += QChar(u'0');
                break;
            }
        }
        return text;
    }

    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + pick(0, 9));
        return s;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    QString hexDigits(int n) {
        // 8 and 9 appear twice, so they come up more often; they are hexadecimal digits but not
        // octal ones.
        static const char16_t hex[] = u"0123456789abcdefABCDEF89";
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(hex[pick(0, 23)]);
        return s;
    }

    std::mt19937 m_random;
};

} // namespace

TEST(ValFuzz, GeneratedTextsReadAsTheReferenceReadsThem) {
    // A fixed seed makes every run produce the same 5000 texts, so a failure can be reproduced.
    TextGenerator generator(20240611u);
    int overflows = 0, nonZero = 0;
    for (int n = 0; n < kCases; ++n) {
        const QString text = generator.next();
        // On failure the generated text is printed with the assertion.
        SCOPED_TRACE(text.toStdString());
        const std::optional<double> expected = referenceVal(text);
        double value = 0;
        int32_t error = 0;
        try {
            value = rt::Val(text);
        } catch (const rt::RuntimeError& e) {
            error = e.number();
        } catch (...) {
            // FAIL returns from the test, so a foreign exception ends the whole table.
            FAIL() << "an exception other than a run-time error";
        }
        if (!expected) {
            EXPECT_EQ(error, rt::err::Overflow);
            ++overflows;
            continue;
        }
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(std::isfinite(value));
        // Exact equality: Val must round to the same double that strtod gives for the same digits.
        ASSERT_EQ(value, *expected);
        nonZero += value != 0;
    }
    // The generator must reach both kinds of outcome, or the table proves little.
    EXPECT_GT(overflows, kCases / 50);
    // The thresholds are 100 overflows and 625 nonzero values out of 5000.
    EXPECT_GT(nonZero, kCases / 8);
}

TEST(ValFuzz, DigitStringsReadAsTheirValue) {
    TextGenerator generator(7u);
    for (int n = 0; n < kCases; ++n) {
        // At most 18 digits always fit in unsigned long long, so stoull gives the exact value;
        // above 2^53 the cast to double rounds, and Val must round the same way.
        const QString digits = generator.digits(generator.pick(1, 18));
        SCOPED_TRACE(digits.toStdString());
        const unsigned long long exact = std::stoull(digits.toStdString());
        EXPECT_EQ(rt::Val(digits), static_cast<double>(exact));
        // Blanks between the digits and around them change nothing; a leading minus negates.
        QString spaced;
        for (QChar c : digits)
            spaced += c + QString(generator.pick(0, 1), u' ');
        EXPECT_EQ(rt::Val(QStringLiteral(" \t") + spaced + QStringLiteral("\n")),
                  static_cast<double>(exact));
        EXPECT_EQ(rt::Val(u'-' + digits), -static_cast<double>(exact));
    }
}
