// Integer and number text conversions, their errors, and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSettings.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"

namespace {

struct IntCase {
    const char* text;
    bool ok;
    int value;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class IntegerText : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerText, StrToIntAndTry) {
    const IntCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    int v = -99;
    EXPECT_EQ(TryStrToInt(text, v), c.ok) << c.text;
    EXPECT_EQ(StrToIntDef(text, -99), c.ok ? c.value : -99) << c.text;
    if (c.ok) {
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(StrToInt(text), c.value);
    } else {
        EXPECT_EQ(v, -99) << "a failed conversion leaves the target alone";
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    StrToInt, IntegerText,
    testing::Values(IntCase{"12", true, 12}, IntCase{"-5", true, -5}, IntCase{" 7", true, 7},
                    IntCase{"+3", true, 3}, IntCase{"$1F", true, 31}, IntCase{"0x1f", true, 31},
                    IntCase{"0X1F", true, 31}, IntCase{"-$10", true, -16}, IntCase{"007", true, 7},
                    IntCase{"2147483647", true, 2147483647},
                    IntCase{"-2147483648", true, std::numeric_limits<int>::min()},
                    IntCase{"$7FFFFFFF", true, 2147483647}, IntCase{"", false, 0},
                    IntCase{" ", false, 0}, IntCase{"1.0", false, 0}, IntCase{"7 ", false, 0},
                    IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                    IntCase{"$80000000", false, 0}, IntCase{"99999999999999999999", false, 0},
                    IntCase{"x", false, 0}, IntCase{"12a", false, 0}, IntCase{"1 2", false, 0},
                    IntCase{"-", false, 0}, IntCase{"$", false, 0}, IntCase{"0x", false, 0},
                    IntCase{"+-1", false, 0}, IntCase{"\t7", false, 0}, IntCase{"$G", false, 0}));

TEST(StrToInt64, FullRangeAndOverflow) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<qint64>::max());
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("-9223372036854775809"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToStr(-5), "-5");
}

struct FloatCase {
    const char* text;
    testsettings::Lang lang;
    bool ok;
    double value;
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << (c.lang == testsettings::Lang::Ru ? "ru \"" : "en \"") << c.text << '"';
}

class FloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, StrToFloatAndTry) {
    const FloatCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const rtl::FormatSettings fs = testsettings::For(c.lang);
    double v = -99;
    EXPECT_EQ(TryStrToFloat(text, v, fs), c.ok) << c.text;
    if (c.ok) {
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_DOUBLE_EQ(StrToFloat(text, fs), c.value);
    } else {
        EXPECT_EQ(v, -99);
        try {
            StrToFloat(text, fs);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }
}

using testsettings::Lang;

INSTANTIATE_TEST_SUITE_P(
    StrToFloat, FloatText,
    testing::Values(FloatCase{"1.5", Lang::En, true, 1.5},
                    FloatCase{" -2.5e3 ", Lang::En, true, -2500},
                    FloatCase{".5", Lang::En, true, 0.5}, FloatCase{"5.", Lang::En, true, 5},
                    FloatCase{"+1E-2", Lang::En, true, 0.01}, FloatCase{"42", Lang::En, true, 42},
                    FloatCase{"1e-400", Lang::En, true, 0}, FloatCase{"1,5", Lang::Ru, true, 1.5},
                    FloatCase{"-0,25E+1", Lang::Ru, true, -2.5}, FloatCase{"", Lang::En, false, 0},
                    FloatCase{" ", Lang::En, false, 0}, FloatCase{"1,5", Lang::En, false, 0},
                    FloatCase{"1.5", Lang::Ru, false, 0}, FloatCase{"1.5.2", Lang::En, false, 0},
                    FloatCase{".", Lang::En, false, 0}, FloatCase{"e5", Lang::En, false, 0},
                    FloatCase{"1e", Lang::En, false, 0}, FloatCase{"1e+", Lang::En, false, 0},
                    FloatCase{"abc", Lang::En, false, 0}, FloatCase{"1 000", Lang::En, false, 0},
                    FloatCase{"1e400", Lang::En, false, 0}, FloatCase{"--1", Lang::En, false, 0},
                    FloatCase{"nan", Lang::En, false, 0}, FloatCase{"inf", Lang::En, false, 0},
                    FloatCase{"0x10", Lang::En, false, 0}));

TEST(StrToFloat, ReadsBackWhatFloatToStrWrites) {
    for (const Lang lang : {Lang::En, Lang::Ru}) {
        const rtl::FormatSettings fs = testsettings::For(lang);
        for (const double v : {0.1, -123.456, 1e-5, 6.02214076e23, 1.0 / 3}) {
            EXPECT_NEAR(StrToFloat(FloatToStr(v, fs), fs), v, std::fabs(v) * 1e-14);
        }
    }
}

struct RoundCase {
    double value;
    qint64 rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.value;
}

class Rounding : public testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, HalfToEven) {
    EXPECT_EQ(Round(GetParam().value), GetParam().rounded) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Round, Rounding,
                         testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                                         RoundCase{-3.5, -4}, RoundCase{0.5, 0}, RoundCase{-0.5, 0},
                                         RoundCase{1.5, 2}, RoundCase{2.4999, 2},
                                         RoundCase{2.5000001, 3}, RoundCase{-2.6, -3},
                                         RoundCase{1000000000000000.5, 1000000000000000},
                                         RoundCase{-9.2233720368547748e18, -9223372036854774784}));

TEST(Round, TruncAndFrac) {
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(Frac(3.25), 0.25);
}

TEST(Round, ValuesWithoutAWholeNumberRaise) {
    for (const double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e19,
          -1e19, 9223372036854775808.0}) {
        EXPECT_THROW(Round(v), EConvertError) << v;
        EXPECT_THROW(Trunc(v), EConvertError) << v;
    }
}

}  // namespace
