// Date arithmetic of the component pack.
#include "DateUtil.h"

#include <cmath>
#include <utility>

namespace pack {

namespace {

struct Ymd {
    int year, month, day;
};

Ymd Split(TDateTime date) {
    Ymd v{};
    DecodeDate(date, v.year, v.month, v.day);
    return v;
}

}  // namespace

TDateTime IncDate(TDateTime date, int days, int months, int years) {
    const Ymd v = Split(date);
    const double time = date - std::floor(date);
    long long total = static_cast<long long>(v.month - 1) + months + 12LL * years;
    const long long year = v.year + (total >= 0 ? total / 12 : -((-total + 11) / 12));
    total -= (year - v.year) * 12;
    const int month = static_cast<int>(total) + 1;
    // The day kept, counted on from the first of the new month.
    const TDateTime first = EncodeDate(static_cast<int>(year), month, 1);
    return first + (v.day - 1) + days + time;
}

TDateTime IncDay(TDateTime date, int days) {
    return IncDate(date, days, 0, 0);
}
TDateTime IncMonth(TDateTime date, int months) {
    return IncDate(date, 0, months, 0);
}
TDateTime IncYear(TDateTime date, int years) {
    return IncDate(date, 0, 0, years);
}

long long DaysInPeriod(TDateTime date1, TDateTime date2) {
    if (date1 <= 0 || date2 <= 0) return 0;
    const auto d1 = static_cast<long long>(std::floor(date1));
    const auto d2 = static_cast<long long>(std::floor(date2));
    return (d1 > d2 ? d1 - d2 : d2 - d1) + 1;
}

void DateDiff(TDateTime date1, TDateTime date2, int& days, int& months, int& years) {
    if (date1 > date2) std::swap(date1, date2);
    const Ymd early = Split(date1);
    const Ymd late = Split(date2);
    years = late.year - early.year;
    months = late.month - early.month;
    days = late.day - early.day;
    if (days < 0) {
        const int prevMonth = late.month == 1 ? 12 : late.month - 1;
        const int prevYear = late.month == 1 ? late.year - 1 : late.year;
        days += DaysInMonth(prevYear, prevMonth);
        --months;
    }
    if (months < 0) {
        months += 12;
        --years;
    }
}

double MonthsBetween(TDateTime date1, TDateTime date2) {
    int days = 0, months = 0, years = 0;
    DateDiff(date1, date2, days, months, years);
    double result = 12.0 * years + months;
    if (days >= 21)
        result += 1;
    else if (days >= 15)
        result += 0.75;
    else if (days >= 7)
        result += 0.5;
    else if (days >= 2)
        result += 0.25;
    return result;
}

}  // namespace pack
