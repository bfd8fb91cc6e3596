// Reading quoted dates, times and numbers by the format rules, and LIKE
// matching on its own.
#include <gtest/gtest.h>

#include "engine/FormatRules.h"
#include "engine/local/Functions.h"

namespace {

using engine::PatternFormatRules;

struct DateCase {
    const char* format;
    const char* text;
    QDate expected;  // invalid: the text is no date
};

// A two-digit year gets its century from its value: 24 gives 2024, 99 gives 1999. A date needs
// three parts joined by the format's own separator and must name a real day, so 31.02.2024 is
// refused, not rolled into March. The format fixes the order: under m/d/yyyy, 15/1/2024 asks for
// month 15 and fails instead of being read day first.
const DateCase kDates[] = {
    {"dd.mm.yyyy", "15.01.2024", QDate(2024, 1, 15)},
    {"dd.mm.yyyy", "1.2.2024", QDate(2024, 2, 1)},
    {"dd.mm.yyyy", " 15.01.2024 ", QDate(2024, 1, 15)},
    {"dd.mm.yyyy", "15.01.24", QDate(2024, 1, 15)},
    {"dd.mm.yyyy", "15.01.99", QDate(1999, 1, 15)},
    {"dd.mm.yyyy", "31.02.2024", QDate()},
    {"dd.mm.yyyy", "15/01/2024", QDate()},
    {"dd.mm.yyyy", "15.01", QDate()},
    {"dd.mm.yyyy", "15.01.2024.1", QDate()},
    {"dd.mm.yyyy", "aa.01.2024", QDate()},
    {"dd.mm.yyyy", "", QDate()},
    {"m/d/yyyy", "1/15/2024", QDate(2024, 1, 15)},
    {"m/d/yyyy", "15/1/2024", QDate()},
    {"yyyy-mm-dd", "2024-01-15", QDate(2024, 1, 15)},
};

TEST(FormatRules, DatesReadInTheShortDateFormat) {
    for (const auto& c : kDates) {
        // All rows share one test, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        const auto got =
            PatternFormatRules(QString::fromUtf8(c.format)).readDate(QString::fromUtf8(c.text));
        // An empty result turns into a null QDate, which equals the QDate() of the rows that
        // expect a refusal.
        EXPECT_EQ(got.value_or(QDate()), c.expected);
    }
}

TEST(FormatRules, TimesAndDateTimes) {
    const PatternFormatRules rules;
    EXPECT_EQ(rules.readTime(QStringLiteral("12:30")), QTime(12, 30));
    // The digits after the point are a fraction of a second, so .5 is 500 ms and not 5 ms.
    EXPECT_EQ(rules.readTime(QStringLiteral("12:30:15.5")), QTime(12, 30, 15, 500));
    EXPECT_FALSE(rules.readTime(QStringLiteral("25:00")));
    EXPECT_FALSE(rules.readTime(QStringLiteral("12")));
    EXPECT_EQ(rules.readDateTime(QStringLiteral("15.01.2024 12:30")),
              QDateTime(QDate(2024, 1, 15), QTime(12, 30)));
    // A date alone reads as midnight, but a tail that is no time refuses the whole text.
    EXPECT_EQ(rules.readDateTime(QStringLiteral("15.01.2024")),
              QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    EXPECT_FALSE(rules.readDateTime(QStringLiteral("15.01.2024 noon")));
}

TEST(FormatRules, NumbersUseTheDecimalSeparator) {
    const PatternFormatRules comma(QStringLiteral("dd.mm.yyyy"), u',');
    const PatternFormatRules point;
    // 1.5 and -2.25 are exact in binary, so plain equality is enough here.
    EXPECT_EQ(comma.readNumber(QStringLiteral("1,5")), 1.5);
    EXPECT_FALSE(comma.readNumber(QStringLiteral("1.5")));
    EXPECT_EQ(point.readNumber(QStringLiteral(" -2.25 ")), -2.25);
    EXPECT_FALSE(point.readNumber(QStringLiteral("1,5")));
    EXPECT_FALSE(point.readNumber(QStringLiteral("abc")));
    // Common text-to-double conversions accept "nan", yet here it must count as no number. Empty
    // text likewise gives no value, not zero.
    EXPECT_FALSE(point.readNumber(QStringLiteral("nan")));
    EXPECT_FALSE(point.readNumber(QStringLiteral("")));
}

struct LikeCase {
    const char* value;
    const char* pattern;
    const char* escape;  // empty: none
    bool matches;
};

// The Cyrillic rows show that "_" takes one character, not one UTF-8 byte: "_ванов" must swallow
// both bytes of "И". "abcabd" with "%abd" needs a retry, since the first "ab" is followed by "c"
// and "%" has to stretch to "abc". The escape may itself be multi-byte, as "№" is, and makes the
// next sign literal, so "50!%" matches "50%" but not "500".
const LikeCase kLikes[] = {
    {"Иванов", "Ив%", "", true},    {"иванов", "Ив%", "", false},    {"Иванов", "%ов", "", true},
    {"Иванов", "_ванов", "", true}, {"Иванов", "__анов", "", true},  {"Иванов", "_анов", "", false},
    {"Иванов", "%в%в%", "", true},  {"Иванов", "%%", "", true},      {"", "%", "", true},
    {"", "_", "", false},           {"abcabd", "%abd", "", true},    {"aXb", "a%b%", "", true},
    {"ЖЖЖа", "%Жа", "", true},      {"аЖ", "%_Ж", "", true},         {"50%", "50!%", "!", true},
    {"500", "50!%", "!", false},    {"a_b", "a!_b", "!", true},      {"axb", "a!_b", "!", false},
    {"Ёж_ик", "Ёж№_ик", "№", true}, {"Ёжxик", "Ёж№_ик", "№", false}, {"Smith", "smith", "", false},
    {"Smith", "Smith", "", true},
};

TEST(Like, MatchesWithRegardToCaseInEveryScript) {
    for (const auto& c : kLikes) {
        SCOPED_TRACE(std::string(c.value) + " LIKE " + c.pattern);
        EXPECT_EQ(engine::LikeMatch(c.value, c.pattern, c.escape), c.matches);
    }
}

}  // namespace
