// Validation of the "/"-separated date and number lists typed in the
// expression builder ("date1/date2", "date/days/months/years").
#pragma once

#include <QString>

#include "rtl/FormatSettings.h"

// Checks DateCount + 1 dates, then (IntCount < 0) an optional last date, or
// IntCount + 1 integers each followed by "/" and an optional last integer.
// A bad date or number raises EConvertError with the builder's own message;
// too few numbers shows "Маловато циферок" and gives false. Dates are read
// by Fs.
bool CheckSlashList(int dateCount, int intCount, const QString& text,
                    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
