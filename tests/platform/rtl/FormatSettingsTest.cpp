// Format settings from locales, the mapping of Qt's format letters to ours,
// and the scoped override of the process-wide set.
#include <gtest/gtest.h>

#include <QDateTime>

#include "TestSettings.h"
#include "rtl/FormatDateTime.h"
#include "rtl/FormatSettings.h"

namespace {

TEST(FormatSettingsFromLocale, Russian) {
    const rtl::FormatSettings s =
        rtl::FormatSettingsFromLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(s.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(s.DateSeparator, u'.');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.DecimalSeparator, u',');
    EXPECT_TRUE(s.ThousandSeparator.isSpace());
    EXPECT_EQ(s.LongMonthNames[0], QStringLiteral("январь"));
    EXPECT_EQ(s.LongMonthNames[4], QStringLiteral("май"));  // standalone, not "мая"
    EXPECT_EQ(s.LongDayNames[0], QStringLiteral("воскресенье"));
    EXPECT_EQ(s.LongDayNames[1], QStringLiteral("понедельник"));
}

TEST(FormatSettingsFromLocale, AmericanEnglish) {
    const rtl::FormatSettings s =
        rtl::FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(s.ShortDateFormat, "m/d/yyyy");  // the locale says "M/d/yy"
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.ShortTimeFormat, "h:nn ampm");
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.ShortDayNames[0], "Sun");
    EXPECT_EQ(s.LongMonthNames[11], "December");
}

// A mapped pattern must write what Qt writes for its own format.
TEST(PatternFromQtFormat, WritesWhatQtWrites) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    rtl::FormatSettings fs = rtl::FormatSettingsFromLocale(en);
    fs.DateSeparator = u'/';
    fs.TimeSeparator = u':';
    const QDateTime moments[] = {QDateTime(QDate(1999, 12, 31), QTime(13, 5, 9, 7)),
                                 QDateTime(QDate(2000, 1, 2), QTime(0, 30, 0))};
    const char* formats[] = {"dd.MM.yyyy",
                             "M/d/yy",
                             "h:mm AP",
                             "HH:mm:ss",
                             "dddd, MMMM d, yyyy",
                             "d MMM yy",
                             "yyyy-MM-dd'T'HH:mm:ss.zzz",
                             "h 'o''clock' ap",
                             "H:m:s",
                             "'d:m/y' d"};
    for (const QDateTime& m : moments) {
        for (const char* f : formats) {
            const QString pattern = rtl::PatternFromQtFormat(QString::fromUtf8(f));
            EXPECT_EQ(FormatDateTime(pattern, QDateTimeToDateTime(m), fs), en.toString(m, f))
                << f << " -> " << pattern.toStdString();
        }
    }
}

TEST(PatternFromQtFormat, DropsTheTimeZone) {
    EXPECT_EQ(rtl::PatternFromQtFormat("HH:mm:ss t"), "hh:nn:ss");
    EXPECT_EQ(rtl::PatternFromQtFormat("dd.MM.yyyy"), "dd.mm.yyyy");
}

TEST(ScopedFormatSettings, ReplacesAndRestores) {
    const QChar before = rtl::DefaultFormatSettings().DecimalSeparator;
    {
        rtl::FormatSettings comma = testsettings::Russian();
        comma.DecimalSeparator = u'#';
        const rtl::ScopedFormatSettings outer(comma);
        EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, u'#');
        {
            const rtl::ScopedFormatSettings inner(testsettings::English());
            EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, u'.');
        }
        EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, u'#');
    }
    EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, before);
}

}  // namespace
