// Calendar arithmetic of TDateTime, on QDate's Julian day numbers.
#include "DateTime.h"

#include <cmath>
#include <limits>

#include "Exceptions.h"

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return false;
    }
    result = static_cast<double>(QDate(year, month, day).toJulianDay() - rtl::kEpochJulianDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999) {
        return false;
    }
    result = ((hour * 3600000.0) + minute * 60000.0 + second * 1000.0 + msec) / rtl::kMSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) {
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    }
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result)) {
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    }
    return result;
}

qint64 DateTimeDays(TDateTime value) { return static_cast<qint64>(std::trunc(value)); }

qint64 DateTimeMSecs(TDateTime value) {
    const double fraction = std::fabs(value - std::trunc(value));
    qint64 ms = std::llround(fraction * rtl::kMSecsPerDay);
    // A fraction a hair below one day rounds to the next midnight; keep it in
    // the same day.
    return ms >= rtl::kMSecsPerDay ? rtl::kMSecsPerDay - 1 : ms;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
    const double days = std::trunc(date);
    const double fraction = std::fabs(time - std::trunc(time));
    return days < 0 ? days - fraction : days + fraction;
}

QDate DateTimeToQDate(TDateTime value) {
    return QDate::fromJulianDay(rtl::kEpochJulianDay + DateTimeDays(value));
}

QTime DateTimeToQTime(TDateTime value) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(DateTimeMSecs(value)));
}

QDateTime DateTimeToQDateTime(TDateTime value) {
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value));
}

void rtl::JulianDayToCivil(qint64 julianDay, qint64& year, int& month, int& day) {
    // The "civil from days" method, counted from 1 March of year 0.
    const qint64 z = julianDay - 1721120;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    // Writers decode a date per record: years 1 on go by integers alone.
    const qint64 julian = rtl::kEpochJulianDay + DateTimeDays(value);
    constexpr qint64 kFirstDay = 1721426;  // 1 January of year 1
    if (julian < kFirstDay || julian > std::numeric_limits<int>::max()) {
        // Before year 1 the calendar has no year 0: the library's count.
        DateTimeToQDate(value).getDate(&year, &month, &day);
        return;
    }
    qint64 y = 0;
    rtl::JulianDayToCivil(julian, y, month, day);
    year = static_cast<int>(y);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    const QTime t = DateTimeToQTime(value);
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

int DayOfWeek(TDateTime value) { return DateTimeToQDate(value).dayOfWeek() % 7 + 1; }

TDateTime QDateToDateTime(const QDate& date) {
    return static_cast<double>(date.toJulianDay() - rtl::kEpochJulianDay);
}

TDateTime QTimeToDateTime(const QTime& time) {
    return static_cast<double>(time.msecsSinceStartOfDay()) / rtl::kMSecsPerDay;
}

TDateTime QDateTimeToDateTime(const QDateTime& dateTime) {
    return CombineDateTime(QDateToDateTime(dateTime.date()), QTimeToDateTime(dateTime.time()));
}

TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return QDateToDateTime(QDate::currentDate()); }
TDateTime Time() { return QTimeToDateTime(QTime::currentTime()); }
