// TDateTime: a date and time as a number of days since 30 December 1899, the
// time of day as the fraction. For days before that epoch the whole part
// counts back and the fraction still counts forward from midnight (-1.25 is
// 29 December 1899, 06:00), as the table files and stored values expect.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

namespace rtl {
inline constexpr qint64 kEpochJulianDay = 2415019;  // 30 December 1899
inline constexpr qint64 kMSecsPerDay = 86400000;

// The proleptic Gregorian date of a Julian day number, counting a year 0
// (astronomical years: 0 is 1 BC), with integers only.
void JulianDayToCivil(qint64 julianDay, qint64& year, int& month, int& day);
}  // namespace rtl

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
// Raise EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Joins a date (its whole part) and a time (its fraction) into one value.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

// The whole day count and the milliseconds since midnight.
qint64 DateTimeDays(TDateTime value);
qint64 DateTimeMSecs(TDateTime value);

QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateToDateTime(const QDate& date);
TDateTime QTimeToDateTime(const QTime& time);
TDateTime QDateTimeToDateTime(const QDateTime& dateTime);

TDateTime Now();
TDateTime Date();
TDateTime Time();
