// TDateTime: the epoch, the fraction as time of day, and days before 1899.
#include <gtest/gtest.h>

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

namespace {

struct DateCase {
    int year, month, day;
    double value;
};

class KnownDates : public testing::TestWithParam<DateCase> {};

TEST_P(KnownDates, EncodeAndDecode) {
    const DateCase c = GetParam();
    EXPECT_DOUBLE_EQ(EncodeDate(c.year, c.month, c.day), c.value);
    int y = 0, m = 0, d = 0;
    DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
}

INSTANTIATE_TEST_SUITE_P(Calendar, KnownDates,
                         testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1900, 1, 1, 2},
                                         DateCase{1899, 12, 29, -1}, DateCase{2000, 2, 29, 36585},
                                         DateCase{1, 1, 1, -693593}, DateCase{9999, 12, 31, 2958465}));

// Every day of years 1 to 9999 and a few beyond decodes as the calendar
// counts it.
TEST(DateTime, DecodeDateAgreesWithTheCalendarOnEveryDay) {
    int faults = 0;
    for (double day = -693600; day <= 2958470; day += 1) {
        // With a time of day, which counts away from the epoch's day.
        const double value = day < 0 ? day - 0.75 : day + 0.75;
        const QDate want = DateTimeToQDate(value);
        int y = 0, m = 0, d = 0;
        DecodeDate(value, y, m, d);
        if ((y != want.year() || m != want.month() || d != want.day()) && ++faults < 5)
            ADD_FAILURE() << day << ": " << y << "-" << m << "-" << d;
    }
    EXPECT_EQ(faults, 0);
}

TEST(DateTime, TimeIsTheFractionAlsoBeforeTheEpoch) {
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(h, 6);
    int y = 0, m = 0, d = 0;
    DecodeDate(-1.25, y, m, d);
    EXPECT_EQ(d, 29);
    EXPECT_DOUBLE_EQ(CombineDateTime(-1, 0.25), -1.25);
    EXPECT_DOUBLE_EQ(CombineDateTime(2, 0.5), 2.5);
    EXPECT_EQ(DateTimeToQDateTime(36585.5), QDateTime(QDate(2000, 2, 29), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(2000, 2, 29), QTime(12, 0))), 36585.5);
}

TEST(DateTime, AlmostMidnightStaysInItsDay) {
    EXPECT_EQ(DateTimeToQTime(0.99999999999), QTime(23, 59, 59, 999));
}

TEST(DateTime, InvalidPartsRaise) {
    EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2001, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
}

TEST(DateTime, DayOfWeekStartsOnSunday) {
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 20)), 1);  // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 26)), 7);
}

}  // namespace
