/*
 * Table-driven checks of the conversions in Numbers.h. Each table pairs an input with the expected
 * result or with the error number it must raise, and the local errorOf turns a call into that
 * number, or into nothing when the call returns. The cases pin down half-to-even rounding at the
 * range edges, conversion before integer division, how Val and CIntText treat blanks and trailing
 * text, and zero padding.
 */
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace rt;

namespace {
// The error number a call raises, or nothing when it returns.
std::optional<int32_t> errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return std::nullopt;
}
} // namespace

TEST(Numbers, ConversionRoundsHalfToEvenAndOverflows) {
    struct Case {
        double in;
        int16_t out;
    };
    // 2.5 gives 2 and 3.5 gives 4 (half to even); -32768.5 rounds to the even -32768 and so stays
    // in range.
    for (Case c : {Case{2.5, 2},
                   {3.5, 4},
                   {-2.5, -2},
                   {-0.5, 0},
                   {0.49, 0},
                   {4.23, 4},
                   {131.5, 132},
                   {-45, -45},
                   {32767.4, 32767},
                   {-32768.5, -32768}}) {
        EXPECT_EQ(CInt(c.in), c.out) << c.in;
    }
    // 32767.5 rounds to the even 32768, which is out of range, so the conversion overflows even
    // though 32767.4 does not.
    for (double bad : {32767.5, -32769.0, 1e10}) {
        EXPECT_EQ(errorOf([&] { CInt(bad); }), err::Overflow) << bad;
    }
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    EXPECT_EQ(CLng(-2.5), -2);
    EXPECT_EQ(errorOf([] { CLng(2147483647.5); }), err::Overflow);
}

TEST(Numbers, FloorAndIntegerDivision) {
    EXPECT_EQ(Int(-0.5), -1);
    EXPECT_EQ(Int(0.48), 0);
    EXPECT_EQ(Int(8.98), 8);
    struct Case {
        double a, b;
        int32_t q;
    };
    // Operands are rounded before dividing: 7.5 becomes 8 and 8/2 is 4; 276.5 becomes 276 and 52.5
    // becomes 52, and 276/52 is 5; -7/2 truncates to -3.
    for (Case c : {Case{7.5, 2, 4},
                   {276.2, 36, 7},
                   {276.2, 27, 10},
                   {276.5, 52.5, 5},
                   {-30, 27, -1},
                   {10, 52.5, 0},
                   {-7, 2, -3}}) {
        EXPECT_EQ(IntDiv(c.a, c.b), c.q) << c.a << " \\ " << c.b;
    }
    // 0.4 rounds to 0 before dividing, so the divisor is zero; 1e12 cannot be converted to 32
    // bits, which gives 6 instead.
    EXPECT_EQ(errorOf([] { IntDiv(5, 0.4); }), err::DivisionByZero);
    EXPECT_EQ(errorOf([] { IntDiv(1e12, 3); }), err::Overflow);
}

TEST(Numbers, FloatDivisionAndSixteenBitArithmetic) {
    EXPECT_DOUBLE_EQ(FDiv(5, 287.2), 5 / 287.2);
    EXPECT_EQ(errorOf([] { FDiv(5, 0); }), err::DivisionByZero);
    EXPECT_EQ(errorOf([] { FDiv(0, 0); }), err::Overflow);
    EXPECT_EQ(Add16(2000, 103), 2103);
    // 32700 + 139 is 32839 and 40 * 1000 is 40000, both above 32767.
    EXPECT_EQ(errorOf([] { Add16(32700, 139); }), err::Overflow);
    EXPECT_EQ(Mul16(2, 1000), 2000);
    EXPECT_EQ(errorOf([] { Mul16(40, 1000); }), err::Overflow);
    EXPECT_EQ(Sub16(10 * 2 + 1, 1), 20);
    EXPECT_EQ(CSng(36.4), 36.4f);
    EXPECT_EQ(errorOf([] { CSng(1e300); }), err::Overflow);
}

TEST(Numbers, ValReadsTheNumberATextBeginsWith) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks are dropped anywhere, so "1 1" gives 11 and "5 e 1" gives 50; "&HFFFF" is a 16-bit
    // value and gives -1.
    for (Case c : {Case{"11", 11},     {"1 1", 11},         {"1e2", 100},   {"10.5", 10.5},
                   {"1e1", 10},        {"2.5", 2.5},        {"3.5", 3.5},   {"&H1F", 31},
                   {"&h1f", 31},       {"&O17", 15},        {"&HFFFF", -1}, {"", 0},
                   {"abc", 0},         {"-2", -2},          {"0", 0},       {"10", 10},
                   {" \t\n12abc", 12}, {"- 2", -2},         {".5", 0.5},    {"1e", 1},
                   {"1e+", 1},         {"12.34.56", 12.34}, {"1D3", 1000},  {"+7", 7},
                   {"&", 0},           {"&Hx", 0},          {"5 e 1", 50}}) {
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(errorOf([] { Val(QStringLiteral("1e999")); }), err::Overflow);
}

TEST(Numbers, StrictTextConversionOfTheStoredSetting) {
    struct Case {
        const char* text;
        int16_t value;
    };
    for (Case c : {Case{" 2000", 2000},
                   {"2000", 2000},
                   {" 0", 0},
                   {"0", 0},
                   {"500", 500},
                   {"-7", -7},
                   {"2.5", 2}}) {
        EXPECT_EQ(CIntText(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // Unlike Val, trailing text and a blank inside the number ("12abc", "1 000") raise 13, and so
    // do empty or blank texts.
    for (const char* bad : {"abc", "", " ", "12abc", "1 000"}) {
        EXPECT_EQ(errorOf([&] { CIntText(QString::fromUtf8(bad)); }), err::TypeMismatch) << bad;
    }
    EXPECT_EQ(errorOf([] { CIntText(QStringLiteral("40000")); }), err::Overflow);
}

TEST(Numbers, FormatsWithLeadingZeros) {
    EXPECT_EQ(FormatDigits(10, 2), QStringLiteral("10"));
    EXPECT_EQ(FormatDigits(5, 2), QStringLiteral("05"));
    EXPECT_EQ(FormatDigits(244, 4), QStringLiteral("0244"));
    EXPECT_EQ(FormatDigits(103, 4), QStringLiteral("0103"));
    // The minimum width only pads; a wider value keeps all its digits.
    EXPECT_EQ(FormatDigits(12345, 4), QStringLiteral("12345"));
}
