// Number patterns, the general format and FloatToStrF against known texts,
// under English and Russian separators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSettings.h"
#include "rtl/FormatFloat.h"

namespace {

using testsettings::Lang;

struct PatternCase {
    const char* pattern;
    double value;
    const char* english;
    const char* russian;  // nullptr: the English text with "," and NBSP swapped in
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.pattern << " of " << c.value;
}

QString RussianOf(const QString& english) {
    QString out;
    for (const QChar c : english) {
        out += c == u',' ? QChar(testsettings::kNbsp) : c == u'.' ? QChar(u',') : c;
    }
    return out;
}

class NumberPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(NumberPatterns, KnownOutputs) {
    const PatternCase c = GetParam();
    const QString pattern = QString::fromUtf8(c.pattern);
    const QString english = QString::fromUtf8(c.english);
    EXPECT_EQ(FormatFloat(pattern, c.value, testsettings::English()), english)
        << c.pattern << " of " << c.value;
    const QString russian = c.russian ? QString::fromUtf8(c.russian) : RussianOf(english);
    EXPECT_EQ(FormatFloat(pattern, c.value, testsettings::Russian()), russian)
        << c.pattern << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    FormatFloat, NumberPatterns,
    testing::Values(
        // Thousands, fixed decimals.
        PatternCase{",0.00", 1234567.891, "1,234,567.89", nullptr},
        PatternCase{",0.00", 0.5, "0.50", nullptr}, PatternCase{"#,##0", 999, "999", nullptr},
        PatternCase{"#,##0", 1000, "1,000", nullptr},
        PatternCase{"#,##0", -1234567, "-1,234,567", nullptr},
        // Optional digits.
        PatternCase{"#.##", 0.5, ".5", nullptr}, PatternCase{"#.##", 12, "12", nullptr},
        PatternCase{"#.##", 0, "0", nullptr}, PatternCase{"#.##", 0.001, "0", nullptr},
        PatternCase{"###.##", 1234.5, "1234.5", nullptr},
        PatternCase{"###.##", 3.14159, "3.14", nullptr}, PatternCase{"000", 7, "007", nullptr},
        // Rounding half away from zero at the shown digit, on the digits the
        // number reads as (1.005 and 2.675 are a hair below in binary).
        PatternCase{"0", 0.5, "1", nullptr}, PatternCase{"0", 2.5, "3", nullptr},
        PatternCase{"0.00", 1.005, "1.01", nullptr}, PatternCase{"0.00", 2.675, "2.68", nullptr},
        PatternCase{"0.00", -0.005, "-0.01", nullptr}, PatternCase{"0.00", 9.999, "10.00", nullptr},
        // A value that rounds to zero has no minus sign.
        PatternCase{"0.00", -0.004, "0.00", nullptr},
        // Literals: after the digits, quoted, and between digit places.
        PatternCase{"#.## кг", 3.456, "3.46 кг", "3,46 кг"}, PatternCase{"'#'0", 5, "#5", nullptr},
        PatternCase{"\"E+\"0.0", 2.25, "E+2.3", "E+2,3"},
        PatternCase{"00-00", 1234, "12-34", nullptr},
        PatternCase{"00-00", 123456, "1234-56", nullptr},
        // Sections: positive; negative; zero.
        PatternCase{"0.00;(0.00)", -5, "(5.00)", nullptr},
        PatternCase{"0.00;(0.00);'zero'", 0, "zero", nullptr},
        PatternCase{"0.00;(0.00);'zero'", -0.001, "zero", nullptr},
        PatternCase{"0.00;;'zero'", -5, "-5.00", nullptr},
        PatternCase{"0.00;(0.00);'zero'", 1.5, "1.50", nullptr},
        PatternCase{"'a;b' 0", 1, "a;b 1", nullptr},
        // Scientific.
        PatternCase{"0.###E+00", 12345, "1.235E+04", nullptr},
        PatternCase{"0.###E+00", 0.000123, "1.23E-04", nullptr},
        PatternCase{"0.###E+00", 0, "0E+00", nullptr},
        PatternCase{"0.0E-0", 1500, "1.5E3", nullptr},
        PatternCase{"0.0E-0", 0.0015, "1.5E-3", nullptr},
        PatternCase{"00.00e+00", 12345, "12.35e+03", nullptr},
        PatternCase{"0.00E+00", 9.999, "1.00E+01", nullptr},
        // Large values keep every whole digit.
        PatternCase{"0.0", 1e20, "100000000000000000000.0", nullptr},
        // Empty pattern: the general format.
        PatternCase{"", 1234.5, "1234.5", nullptr}, PatternCase{"", -0.25, "-0.25", nullptr}));

TEST(FormatFloat, NonFiniteValues) {
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatFloat, UsesTheProcessSettingsByDefault) {
    const rtl::ScopedFormatSettings scope(testsettings::Russian());
    EXPECT_EQ(FormatFloat(",0.00", 1234.5), QStringLiteral("1\u00A0234,50"));
}

TEST(FormatCurr, RoundsToFourDecimalsFirst) {
    // 0.00049999 is 0.0005 at four decimals, which shows as 0.001.
    EXPECT_EQ(FormatCurr("0.000", 0.00049999, testsettings::English()), "0.001");
    EXPECT_EQ(FormatFloat("0.000", 0.00049999, testsettings::English()), "0.000");
    EXPECT_EQ(FormatCurr("0.0000", 1.00005, testsettings::English()), "1.0001");
}

struct GeneralCase {
    double value;
    const char* text;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.value;
}

class GeneralFormat : public testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralFormat, FloatToStr) {
    const GeneralCase c = GetParam();
    EXPECT_EQ(FloatToStr(c.value, testsettings::English()), QString::fromUtf8(c.text)) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    FloatToStr, GeneralFormat,
    testing::Values(GeneralCase{0, "0"}, GeneralCase{-0.0, "0"}, GeneralCase{100, "100"},
                    GeneralCase{1.5, "1.5"}, GeneralCase{-1.5, "-1.5"},
                    GeneralCase{0.1 + 0.2, "0.3"}, GeneralCase{1.0 / 3, "0.333333333333333"},
                    GeneralCase{123456789012345, "123456789012345"}, GeneralCase{1e15, "1E15"},
                    GeneralCase{1.5e20, "1.5E20"}, GeneralCase{0.0001, "0.0001"},
                    GeneralCase{0.00001, "1E-5"}, GeneralCase{-2.5e-10, "-2.5E-10"},
                    GeneralCase{1e-300, "1E-300"},
                    GeneralCase{std::numeric_limits<double>::infinity(), "INF"}));

TEST(FloatToStr, UsesTheDecimalSeparator) {
    EXPECT_EQ(FloatToStr(1.5, testsettings::Russian()), "1,5");
    EXPECT_EQ(FloatToStr(2.5e-10, testsettings::Russian()), "2,5E-10");
}

TEST(FloatToStrF, Kinds) {
    const rtl::FormatSettings en = testsettings::English();
    EXPECT_EQ(FloatToStrF(1234.567, ffFixed, 15, 2, en), "1234.57");
    EXPECT_EQ(FloatToStrF(-1234.567, ffNumber, 15, 2, en), "-1,234.57");
    EXPECT_EQ(FloatToStrF(1234.567, ffExponent, 4, 2, en), "1.235E+03");
    EXPECT_EQ(FloatToStrF(1234.567, ffGeneral, 4, 0, en), "1235");
    EXPECT_EQ(FloatToStrF(5, ffFixed, 15, 0, en), "5");
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2, en), "0.00");
    // More whole digits than the precision: the exponent form.
    EXPECT_EQ(FloatToStrF(123456, ffFixed, 3, 2, en), "1.23E+05");
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1, testsettings::Russian()),
              QStringLiteral("1\u00A0234,5"));
}

}  // namespace
