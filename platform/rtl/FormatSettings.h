// The format settings: how dates, times and numbers are written and read.
// One process-wide set, taken from the system locale on first use; tests
// replace it for a scope with ScopedFormatSettings.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <array>

namespace rtl {

struct FormatSettings {
    // Patterns in the letters of FormatDateTime ("dd.mm.yyyy", "hh:nn:ss").
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar DateSeparator = u'.';  // written for "/" in a pattern, read between date parts
    QChar TimeSeparator = u':';  // written for ":" in a pattern, read between time parts
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // January first.
    std::array<QString, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<QString, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    // Sunday first, as DayOfWeek counts.
    std::array<QString, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<QString, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    // A two-digit year read from text lands in the hundred years that start
    // this many years before the current one.
    int TwoDigitYearCenturyWindow = 50;
};

// The settings a locale gives: its date and time formats turned into our
// pattern letters (the short date with a four-digit year), its separators,
// and its standalone month and day names.
FormatSettings FormatSettingsFromLocale(const QLocale& locale);

// A Qt date/time format ("dd.MM.yyyy", "h:mm AP") in our pattern letters
// ("dd.mm.yyyy", "h:nn ampm"). Time zone fields are dropped.
QString PatternFromQtFormat(const QString& qtFormat);

// The process-wide settings, from QLocale::system() until changed.
FormatSettings& DefaultFormatSettings();

// Replaces the process-wide settings until the end of the scope.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

}  // namespace rtl
