// Dates and times from and to text under Russian and English settings,
// two-digit years, and the DOS packed date-time.
#include <gtest/gtest.h>

#include <QDate>

#include "TestSettings.h"
#include "rtl/Convert.h"
#include "rtl/Exceptions.h"

namespace {

using testsettings::Lang;

// What a conversion should give: a date, a time, or nothing (an error).
struct Expect {
    int year = 0, month = 0, day = 0;  // year 0: no date part
    int hour = 0, minute = 0, second = 0, msec = 0;
    bool ok = true;
    TDateTime Value() const {
        const TDateTime date = year ? EncodeDate(year, month, day) : 0;
        return CombineDateTime(date, EncodeTime(hour, minute, second, msec));
    }
};

constexpr Expect kFails{0, 0, 0, 0, 0, 0, 0, false};

struct TextCase {
    const char* text;
    Lang lang;
    Expect expect;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << (c.lang == Lang::Ru ? "ru \"" : "en \"") << c.text << '"';
}

// Runs one Try function and its raising twin on a case.
template <typename Try, typename Raise>
void Check(const TextCase& c, Try tryFn, Raise raiseFn, const char* errorFormat) {
    const QString text = QString::fromUtf8(c.text);
    const rtl::FormatSettings fs = testsettings::For(c.lang);
    TDateTime v = -1;
    ASSERT_EQ(tryFn(text, v, fs), c.expect.ok) << c.text;
    if (c.expect.ok) {
        EXPECT_DOUBLE_EQ(v, c.expect.Value()) << c.text;
        EXPECT_DOUBLE_EQ(raiseFn(text, fs), c.expect.Value());
        return;
    }
    EXPECT_EQ(v, -1);
    try {
        raiseFn(text, fs);
        ADD_FAILURE() << "no error for " << c.text;
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(errorFormat).arg(text));
    }
}

class DateText : public testing::TestWithParam<TextCase> {};

TEST_P(DateText, StrToDate) {
    Check(GetParam(), TryStrToDate, StrToDate, "'%1' is not a valid date");
}

INSTANTIATE_TEST_SUITE_P(
    StrToDate, DateText,
    testing::Values(
        TextCase{"31.12.1999", Lang::Ru, {1999, 12, 31}},
        TextCase{" 1.2.2000 ", Lang::Ru, {2000, 2, 1}},
        TextCase{"29.02.2000", Lang::Ru, {2000, 2, 29}},
        TextCase{"1 . 2 . 2000", Lang::Ru, {2000, 2, 1}},
        TextCase{"12/31/1999", Lang::En, {1999, 12, 31}},
        TextCase{"2/29/2000", Lang::En, {2000, 2, 29}}, TextCase{"31.02.1999", Lang::Ru, kFails},
        TextCase{"29.02.2001", Lang::Ru, kFails}, TextCase{"32.01.2000", Lang::Ru, kFails},
        TextCase{"0.01.2000", Lang::Ru, kFails}, TextCase{"1.13.2000", Lang::Ru, kFails},
        TextCase{"12/31/1999", Lang::Ru, kFails}, TextCase{"31/12/1999", Lang::En, kFails},
        TextCase{"", Lang::Ru, kFails}, TextCase{"12", Lang::Ru, kFails},
        TextCase{"1.1.2000x", Lang::Ru, kFails}, TextCase{"1.1.2000 10:00", Lang::Ru, kFails},
        TextCase{"1.1.12345", Lang::Ru, kFails}, TextCase{"1.1.0000", Lang::Ru, kFails},
        TextCase{"a.b.c", Lang::Ru, kFails}));

TEST(StrToDate, WithoutAYearMeansThisYear) {
    const int year = QDate::currentDate().year();
    EXPECT_DOUBLE_EQ(StrToDate("12.05", testsettings::Russian()), EncodeDate(year, 5, 12));
    EXPECT_DOUBLE_EQ(StrToDate("5/12", testsettings::English()), EncodeDate(year, 5, 12));
}

TEST(StrToDate, TwoDigitYearsLandWithinFiftyYearsOfNow) {
    const int year = QDate::currentDate().year();
    const rtl::FormatSettings ru = testsettings::Russian();
    for (const int offset : {-50, -10, 0, 10, 49}) {
        const int y = year + offset;
        const QString text = QStringLiteral("1.1.%1").arg(y % 100, 2, 10, QChar(u'0'));
        EXPECT_DOUBLE_EQ(StrToDate(text, ru), EncodeDate(y, 1, 1)) << text.toStdString();
    }
    // Four digits are taken as they stand.
    EXPECT_DOUBLE_EQ(StrToDate("1.1.0099", ru), EncodeDate(99, 1, 1));
}

struct YearCase {
    int twoDigits, currentYear, window, year;
};

TEST(ExpandTwoDigitYear, CenturyWindow) {
    const YearCase cases[] = {{99, 2026, 50, 1999}, {75, 2026, 50, 2075}, {76, 2026, 50, 1976},
                              {0, 2026, 50, 2000},  {25, 2026, 50, 2025}, {5, 1999, 50, 2005},
                              {49, 1999, 50, 1949}, {99, 2026, 0, 2099},  {0, 2000, 50, 2000}};
    for (const YearCase& c : cases) {
        EXPECT_EQ(rtl::ExpandTwoDigitYear(c.twoDigits, c.currentYear, c.window), c.year)
            << c.twoDigits << " in " << c.currentYear;
    }
}

TEST(StrToDate, MonthNamesWhereTheShortFormatShowsThem) {
    rtl::FormatSettings fs = testsettings::English();
    fs.ShortDateFormat = QStringLiteral("d mmm yyyy");
    fs.DateSeparator = u' ';
    EXPECT_DOUBLE_EQ(StrToDate("5 Jan 2000", fs), EncodeDate(2000, 1, 5));
    EXPECT_DOUBLE_EQ(StrToDate("5 september 2000", fs), EncodeDate(2000, 9, 5));
    EXPECT_DOUBLE_EQ(StrToDate("5 9 2000", fs), EncodeDate(2000, 9, 5));
    EXPECT_THROW(StrToDate("5 Foo 2000", fs), EConvertError);
}

class TimeText : public testing::TestWithParam<TextCase> {};

TEST_P(TimeText, StrToTime) {
    Check(GetParam(), TryStrToTime, StrToTime, "'%1' is not a valid time");
}

INSTANTIATE_TEST_SUITE_P(
    StrToTime, TimeText,
    testing::Values(TextCase{"10:30", Lang::Ru, {0, 0, 0, 10, 30}},
                    TextCase{" 10:30:15 ", Lang::Ru, {0, 0, 0, 10, 30, 15}},
                    TextCase{"10:30:15.5", Lang::En, {0, 0, 0, 10, 30, 15, 500}},
                    TextCase{"10:30:15,25", Lang::Ru, {0, 0, 0, 10, 30, 15, 250}},
                    TextCase{"10:30:15.007", Lang::Ru, {0, 0, 0, 10, 30, 15, 7}},
                    TextCase{"23:59:59", Lang::Ru, {0, 0, 0, 23, 59, 59}},
                    TextCase{"1:05 PM", Lang::En, {0, 0, 0, 13, 5}},
                    TextCase{"1:05pm", Lang::En, {0, 0, 0, 13, 5}},
                    TextCase{"12:00 AM", Lang::En, {0, 0, 0, 0, 0}},
                    TextCase{"12:00 pm", Lang::En, {0, 0, 0, 12, 0}},
                    TextCase{"PM 3:00", Lang::En, {0, 0, 0, 15, 0}},
                    TextCase{"10", Lang::Ru, {0, 0, 0, 10, 0}}, TextCase{"24:00", Lang::Ru, kFails},
                    TextCase{"10:60", Lang::Ru, kFails}, TextCase{"10:30:60", Lang::Ru, kFails},
                    TextCase{"13:00 PM", Lang::En, kFails}, TextCase{"0:30 AM", Lang::En, kFails},
                    TextCase{"10:", Lang::Ru, kFails}, TextCase{"10:30:", Lang::Ru, kFails},
                    TextCase{"10:30:15.", Lang::Ru, kFails},
                    TextCase{"10:30:15.1234", Lang::Ru, kFails}, TextCase{"x", Lang::Ru, kFails},
                    TextCase{"", Lang::Ru, kFails}, TextCase{"10.30", Lang::Ru, kFails}));

class DateTimeText : public testing::TestWithParam<TextCase> {};

TEST_P(DateTimeText, StrToDateTime) {
    Check(GetParam(), TryStrToDateTime, StrToDateTime, "'%1' is not a valid date and time");
}

INSTANTIATE_TEST_SUITE_P(
    StrToDateTime, DateTimeText,
    testing::Values(TextCase{"31.12.1999 23:59:58", Lang::Ru, {1999, 12, 31, 23, 59, 58}},
                    TextCase{"31.12.1999", Lang::Ru, {1999, 12, 31}},
                    TextCase{"23:59", Lang::Ru, {0, 0, 0, 23, 59}},
                    TextCase{"12/31/1999 1:05:09 PM", Lang::En, {1999, 12, 31, 13, 5, 9}},
                    TextCase{"29.12.1899 06:00", Lang::Ru, {1899, 12, 29, 6, 0}},
                    TextCase{"31.12.1999 x", Lang::Ru, kFails},
                    TextCase{"31.02.1999 10:00", Lang::Ru, kFails},
                    TextCase{"31.12.1999 25:00", Lang::Ru, kFails},
                    TextCase{"", Lang::Ru, kFails}));

TEST(DateToStr, ShortDateLongTimeAndMidnight) {
    const TDateTime date = EncodeDate(1999, 12, 31);
    const TDateTime moment = date + EncodeTime(13, 5, 9, 0);
    const rtl::FormatSettings ru = testsettings::Russian();
    const rtl::FormatSettings en = testsettings::English();
    EXPECT_EQ(DateToStr(moment, ru), "31.12.1999");
    EXPECT_EQ(DateToStr(moment, en), "12/31/1999");
    EXPECT_EQ(TimeToStr(moment, ru), "13:05:09");
    EXPECT_EQ(TimeToStr(moment, en), "1:05:09 PM");
    EXPECT_EQ(DateTimeToStr(moment, ru), "31.12.1999 13:05:09");
    EXPECT_EQ(DateTimeToStr(date, ru), "31.12.1999");
    EXPECT_EQ(DateTimeToStr(date, en), "12/31/1999");
}

TEST(DateToStr, ReadsBackUnderEachSettings) {
    rtl::FormatSettings withNames = testsettings::English();
    withNames.ShortDateFormat = QStringLiteral("d mmm yyyy");
    withNames.DateSeparator = u' ';
    const rtl::FormatSettings all[] = {
        testsettings::Russian(),
        testsettings::English(),
        withNames,
        rtl::FormatSettingsFromLocale(QLocale::c()),
        rtl::FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
        rtl::FormatSettingsFromLocale(QLocale(QLocale::German)),
        rtl::FormatSettingsFromLocale(QLocale(QLocale::Russian))};
    for (const rtl::FormatSettings& fs : all) {
        for (const TDateTime d : {EncodeDate(1999, 12, 31), EncodeDate(2000, 2, 29),
                                  EncodeDate(1900, 1, 1), EncodeDate(2107, 7, 4)}) {
            const QString text = DateToStr(d, fs);
            TDateTime back = 0;
            ASSERT_TRUE(TryStrToDate(text, back, fs)) << text.toStdString();
            EXPECT_DOUBLE_EQ(back, d) << text.toStdString();
        }
        const TDateTime t = EncodeTime(13, 5, 9, 0);
        EXPECT_DOUBLE_EQ(StrToTime(TimeToStr(t, fs), fs), t) << TimeToStr(t, fs).toStdString();
    }
}

TEST(FileDate, PackedDateTime) {
    const TDateTime v = EncodeDate(2000, 2, 29) + EncodeTime(13, 5, 10, 0);
    EXPECT_EQ(static_cast<quint32>(DateTimeToFileDate(v)), 0x285D68A5u);
    EXPECT_DOUBLE_EQ(FileDateToDateTime(DateTimeToFileDate(v)), v);
    // Two-second steps: an odd second is dropped.
    EXPECT_DOUBLE_EQ(FileDateToDateTime(DateTimeToFileDate(v + EncodeTime(0, 0, 1, 0))), v);
    // The top year uses the sign bit and still comes back.
    const TDateTime last = EncodeDate(2107, 12, 31) + EncodeTime(23, 59, 58, 0);
    EXPECT_DOUBLE_EQ(FileDateToDateTime(DateTimeToFileDate(last)), last);
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(1979, 12, 31)), 0);
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(2108, 1, 1)), 0);
}

TEST(FileDate, InvalidPackedValuesRaise) {
    // 0 has month 0; 0x21A10000 is month 13; the last one is 1 Jan 1980 at 30 o'clock.
    for (const quint32 packed : {0u, 0x21A10000u, 0x00210000u | (30u << 11)}) {
        EXPECT_THROW(FileDateToDateTime(static_cast<int>(packed)), EConvertError) << packed;
    }
}

}  // namespace
