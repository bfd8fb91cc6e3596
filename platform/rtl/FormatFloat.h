// Numbers to text: the general format (FloatToStr), the fixed kinds of
// FloatToStrF, and number patterns (FormatFloat). Separators come from the
// format settings.
//
// Pattern language of FormatFloat, in up to three sections split by ";"
// (positive; negative; zero):
//   0      a digit, shown always       #      a digit, shown when significant
//   .      the decimal separator       ,      group the whole part by thousands
//   E+ E-  scientific (e+ e- too); the 0s after it give the exponent's
//          least digit count, E+ always shows the sign
//   '..' ".."  literal text            anything else: itself ("#.## кг")
// Rounding is half away from zero at the last shown digit. A value that
// rounds to zero takes the zero section, or the first one without a minus.
// A section without any "0" shows a zero value as "0". An empty pattern
// gives the general format.
#pragma once

#include <QString>

#include "FormatSettings.h"

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// Shortest text of at most 15 significant digits; scientific ("1E-5",
// "1.5E20") when the number has more than 15 whole digits or starts after
// the 4th decimal place. NaN and infinities give "NAN", "INF", "-INF".
QString FloatToStr(double value, const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());

// precision = significant digits (1..15). digits: ffGeneral/ffExponent the
// least exponent digit count, ffFixed/ffNumber the decimals. ffFixed and
// ffNumber fall back to ffExponent when the whole part has more than
// `precision` digits.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());

QString FormatFloat(const QString& pattern, double value,
                    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());

// FormatFloat of a currency value: first rounded to four decimals.
QString FormatCurr(const QString& pattern, double value,
                   const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
