// Date-time patterns against known texts, under Russian and English
// settings.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSettings.h"
#include "rtl/FormatDateTime.h"

namespace {

using testsettings::Lang;

struct PatternCase {
    const char* pattern;
    Lang lang;
    const char* text;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << (c.lang == Lang::Ru ? "ru " : "en ") << c.pattern;
}

// Friday, 31 December 1999, 13:05:09.007.
const TDateTime kMoment = EncodeDate(1999, 12, 31) + EncodeTime(13, 5, 9, 7);

class DateTimePatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(DateTimePatterns, KnownOutputs) {
    const PatternCase c = GetParam();
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), kMoment, testsettings::For(c.lang)),
              QString::fromUtf8(c.text))
        << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    FormatDateTime, DateTimePatterns,
    testing::Values(
        // "/" and ":" are the settings' separators.
        PatternCase{"dd/mm/yyyy", Lang::Ru, "31.12.1999"},
        PatternCase{"dd/mm/yyyy", Lang::En, "31/12/1999"},
        PatternCase{"hh:mm:ss", Lang::Ru, "13:05:09"},
        PatternCase{"dd/mm/yyyy hh:mm:ss", Lang::Ru, "31.12.1999 13:05:09"},
        PatternCase{"d/m/yy", Lang::Ru, "31.12.99"},
        PatternCase{"yyyy-mm-dd", Lang::Ru, "1999-12-31"},
        // Case does not matter; "m" after "h" is the minute, elsewhere the month.
        PatternCase{"DD.MM.YYYY", Lang::Ru, "31.12.1999"}, PatternCase{"h:m", Lang::Ru, "13:5"},
        PatternCase{"hh'h'mm", Lang::Ru, "13h05"}, PatternCase{"mm:ss", Lang::Ru, "12:09"},
        PatternCase{"h:n:s", Lang::Ru, "13:5:9"},
        PatternCase{"hh:nn:ss.zzz", Lang::Ru, "13:05:09.007"}, PatternCase{"z", Lang::Ru, "7"},
        // Names.
        PatternCase{"mmmm", Lang::Ru, "декабрь"},
        PatternCase{"d mmmm yyyy", Lang::Ru, "31 декабрь 1999"},
        PatternCase{"dddd", Lang::Ru, "пятница"}, PatternCase{"mmm", Lang::En, "Dec"},
        PatternCase{"mmmm yyyy", Lang::En, "December 1999"}, PatternCase{"ddd", Lang::En, "Fri"},
        PatternCase{"dddd", Lang::En, "Friday"},
        // Nested formats.
        PatternCase{"ddddd", Lang::Ru, "31.12.1999"}, PatternCase{"ddddd", Lang::En, "12/31/1999"},
        PatternCase{"dddddd", Lang::Ru, "31 декабрь 1999 г."},
        PatternCase{"dddddd", Lang::En, "Friday, December 31, 1999"},
        PatternCase{"t", Lang::En, "1:05 PM"}, PatternCase{"tt", Lang::Ru, "13:05:09"},
        PatternCase{"c", Lang::Ru, "31.12.1999 13:05:09"},
        PatternCase{"c", Lang::En, "12/31/1999 1:05:09 PM"},
        // Half of the day; it makes the hour count to 12.
        PatternCase{"hh:nn am/pm", Lang::Ru, "01:05 pm"}, PatternCase{"h AM/PM", Lang::Ru, "1 PM"},
        PatternCase{"h a/p", Lang::Ru, "1 p"}, PatternCase{"h ampm", Lang::En, "1 PM"},
        PatternCase{"hh 'am/pm'", Lang::Ru, "13 am/pm"},
        // Literals.
        PatternCase{"'hh' hh", Lang::Ru, "hh 13"}, PatternCase{"\"mm\" mm", Lang::Ru, "mm 12"},
        PatternCase{"'unclosed", Lang::Ru, "unclosed"}, PatternCase{"d# x", Lang::Ru, "31# x"},
        PatternCase{"", Lang::Ru, ""}));

TEST(FormatDateTime, MidnightAndEarlyYears) {
    const rtl::FormatSettings ru = testsettings::Russian();
    const TDateTime midnight = EncodeDate(1999, 12, 31);
    EXPECT_EQ(FormatDateTime("c", midnight, ru), "31.12.1999");
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", midnight, ru), "12:00 am");
    EXPECT_EQ(FormatDateTime("hh:nn", midnight + EncodeTime(12, 0, 0, 0), ru), "12:00");
    EXPECT_EQ(FormatDateTime("yyyy yy", EncodeDate(5, 3, 1), ru), "0005 05");
    // Before the epoch the fraction still counts from midnight.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -1.25, ru), "29.12.1899 06:00");
}

TEST(FormatDateTime, ValuesOutsideTheCalendarShowZeros) {
    for (const double v : {1e300, -1e300, std::nan(""), 2958466.0}) {
        EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn mmm", v, testsettings::Russian()),
                  "00.00.0000 00:00 ")
            << v;
    }
}

TEST(FormatDateTime, FormatsThatNameThemselvesStop) {
    rtl::FormatSettings fs = testsettings::Russian();
    fs.ShortDateFormat = QStringLiteral("ddddd!");
    EXPECT_EQ(FormatDateTime("ddddd", kMoment, fs), "!!");
}

TEST(FormatDateTime, UsesTheProcessSettingsByDefault) {
    const rtl::ScopedFormatSettings scope(testsettings::Russian());
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", kMoment), "31.12.1999");
}

}  // namespace
