// Conversions between text and numbers, dates and times, under the format
// settings, with the names and rules of the old runtime library; and the
// rounding helpers. Text that does not convert raises EConvertError naming
// the text; the Try forms return false instead.
#pragma once

#include <QString>
#include <QtGlobal>

#include "DateTime.h"
#include "FormatDateTime.h"
#include "FormatFloat.h"
#include "FormatSettings.h"

QString IntToStr(qint64 value);

// Integer text: optional leading blanks, an optional sign, then decimal
// digits or "$" / "0x" and hexadecimal digits, and nothing after. The value
// must fit the type (signed 32 bits for StrToInt).
int StrToInt(const QString& s);
qint64 StrToInt64(const QString& s);
bool TryStrToInt(const QString& s, int& value);
bool TryStrToInt64(const QString& s, qint64& value);
int StrToIntDef(const QString& s, int defaultValue);
qint64 StrToInt64Def(const QString& s, qint64 defaultValue);

// Number text with the settings' decimal separator: blanks around it, an
// optional sign, digits with at most one separator, an optional exponent
// ("1,5E-3"). No thousand separators.
double StrToFloat(const QString& s, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
bool TryStrToFloat(const QString& s, double& value,
                   const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());

// Date text in the order of the short date format's d, m and y, the parts
// split by the date separator; the year may be left out (this year) or
// given with two digits (see ExpandTwoDigitYear). Where the short date
// format shows month names, a month name is read too.
TDateTime StrToDate(const QString& s, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
bool TryStrToDate(const QString& s, TDateTime& value,
                  const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
// Time text: h[:n[:s[.z]]] with the time separator, then optionally the
// AM/PM text. The digits after the point are a fraction of the second
// (".5" is 500 ms); the point may also be the decimal separator.
TDateTime StrToTime(const QString& s, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
bool TryStrToTime(const QString& s, TDateTime& value,
                  const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
// A date, a time, or a date followed by a time.
TDateTime StrToDateTime(const QString& s,
                        const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
bool TryStrToDateTime(const QString& s, TDateTime& value,
                      const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());

// The short date format; the long time format; both, the time left out at
// midnight.
QString DateToStr(TDateTime value, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
QString TimeToStr(TDateTime value, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
QString DateTimeToStr(TDateTime value,
                      const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());

// The DOS packed date-time: date in the high 16 bits (years since 1980,
// month, day), time in the low 16 (hour, minute, seconds / 2). Dates
// outside 1980..2107 give 0; an invalid packed value raises EConvertError.
int DateTimeToFileDate(TDateTime value);
TDateTime FileDateToDateTime(int fileDate);

// Nearest whole number, a half to the even neighbour: Round(2.5) = 2,
// Round(3.5) = 4. Round and Trunc raise EConvertError for NaN, infinities
// and values beyond 64 bits.
qint64 Round(double value);
qint64 Trunc(double value);
double Frac(double value);

namespace rtl {
// The year a two-digit year means: within the hundred years starting
// `window` years before `currentYear` (a window of 0 keeps the current
// century).
int ExpandTwoDigitYear(int twoDigitYear, int currentYear, int window);
}  // namespace rtl
