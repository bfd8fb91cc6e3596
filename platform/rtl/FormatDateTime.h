// Dates and times to text by pattern (FormatDateTime), with the pattern
// letters of the old class library (case does not matter):
//   d dd          day                 ddd dddd     short / long day name
//   ddddd         short date format   dddddd       long date format
//   m mm          month (minutes right after an h field)
//   mmm mmmm      short / long month name
//   yy yyyy       two- / four-digit year
//   h hh n nn s ss  hour, minute, second (12-hour when am/pm follows)
//   z zzz         milliseconds        t tt         short / long time format
//   am/pm a/p     the letters as written, for the half of the day
//   ampm          the settings' AM / PM text
//   c             short date and long time, the time left out at midnight
//   /  :          the settings' date / time separator
//   '..' ".."     literal text; any other character is itself
#pragma once

#include <QString>

#include "DateTime.h"
#include "FormatSettings.h"

// A value outside years 1 to 9999 (or NaN) shows every part as zero.
QString FormatDateTime(const QString& pattern, TDateTime value,
                       const rtl::FormatSettings& fs = rtl::DefaultFormatSettings());
