// Date arithmetic of the component pack, as the expression builder's date
// tools use it. Dates are day numbers from 30 December 1899.
#pragma once

#include "rtl/DateTime.h"

namespace pack {

// Shifts by months and years first (a month overflow carries into the
// year, the day of month kept even past the month's end), then by days;
// days beyond a month's end roll over into the next months, negative ones
// go back. 31 January + 1 month = 3 March (2 March in a leap year).
TDateTime IncDate(TDateTime date, int days, int months, int years);
TDateTime IncDay(TDateTime date, int days);
TDateTime IncMonth(TDateTime date, int months);
TDateTime IncYear(TDateTime date, int years);

// The days of the period from the earlier to the later date, both counted;
// 0 when either date is not after 30 December 1899.
long long DaysInPeriod(TDateTime date1, TDateTime date2);

// The difference from the earlier to the later date in years, months and
// days: days borrow the length of the month before the later date's month,
// months borrow 12.
void DateDiff(TDateTime date1, TDateTime date2, int& days, int& months, int& years);

// The difference in months: 12 × years + months, plus 0.25 for 2 to 6
// remaining days, 0.5 for 7 to 14, 0.75 for 15 to 20, 1 for 21 or more.
double MonthsBetween(TDateTime date1, TDateTime date2);

}  // namespace pack
